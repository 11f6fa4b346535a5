#pragma once
// Spins its object about the three world axes.

#include "framework/MUV_Base.h"

namespace Corvander {

/// Each frame, for X, Y, Z: a positive speed turns the angle on by speed x frame time, and an
/// angle of 360 or more becomes exactly 0 (the overshoot is dropped); a speed of 0 or less
/// takes the angle from the object's world rotation instead. Then the world rotation is set
/// from the three angles. Its start step only draws the random start angles: the object never
/// becomes ready and writes no start line.
class MUV_Rotate : public MUV_Base {
  public:
    bool m_XRandom = false;
    bool m_YRandom = false;
    bool m_ZRandom = false;
    /// Degrees per second.
    float m_XSpeed = 100.0f;
    float m_YSpeed = 100.0f;
    float m_ZSpeed = 100.0f;
    /// Degrees.
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_Z = 0.0f;

    const char* className() const override { return "Corvander.MUV_Rotate"; }

  protected:
    void onStart() override;
    void onUpdate() override;
};

}  // namespace Corvander
