#pragma once
// Namespaced session values over the preference store, saved to disk only when modified.

#include <string>

#include "engine/core/Ref.h"
#include "framework/MUV_Base.h"

namespace Corvander {

/// Every value is addressed by an object name and a data name, folded into one key:
/// m_Sufijo + m_Separacion + object + m_Class + data ("GAME | Player: Coins"). Writes raise
/// `m_IsModified`; `Save` flushes the store only when it is raised. The newest session
/// component is `Instance`; it does not survive scene loads. The class-wide operations need a
/// live instance (without one they read as empty and write nothing).
class MUV_Session : public MUV_Base {
  public:
    std::string m_Sufijo = "GAME";
    std::string m_Separacion = " | ";
    std::string m_Class = ": ";
    bool m_IsModified = false;

    /// The registered instance; empty when there is none.
    static const engine::Ref<MUV_Session>& Instance() { return instance_; }

    const char* className() const override { return "Corvander.MUV_Session"; }

    static std::string String(const std::string& sObjectLocal, const std::string& sDataLocal);
    static std::string String(const std::string& sObjectLocal, const std::string& sDataLocal,
                              const std::string& valueLocal);
    static float Float(const std::string& sObjectLocal, const std::string& sDataLocal);
    static float Float(const std::string& sObjectLocal, const std::string& sDataLocal,
                       float valueLocal);
    /// Absent: stores 0 (raising the modified flag) and returns 0.
    static int Int(const std::string& sObjectLocal, const std::string& sDataLocal);
    static int Int(const std::string& sObjectLocal, const std::string& sDataLocal, int valueLocal);
    /// The stored integer plus one (absent counts as 0), stored and returned.
    static int Add(const std::string& sObjectLocal, const std::string& sDataLocal);
    /// Flushes the store when something changed; true when it did.
    static bool Save();

  protected:
    void onCreate() override;

  private:
    std::string SessionName(const std::string& sObjectLocal, const std::string& sDataLocal) const;
    static engine::Ref<MUV_Session> instance_;
};

}  // namespace Corvander
