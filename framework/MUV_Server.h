#pragma once
// The identity of the device and of the current run.

#include <ctime>
#include <string>

#include "engine/core/Ref.h"
#include "framework/MUV_Base.h"
#include "framework/MUV_Server_URL.h"

namespace Corvander {

/// The first server component is `Instance`; a later one removes its own object at the end of
/// the frame, but first refreshes the survivor's identity: the device identifier and a session
/// id made of the local date and time of its creation (year, then month, day, hour, minute,
/// second with two digits each: 14 digits). Not kept across scene loads.
class MUV_Server : public MUV_Base {
  public:
    std::string m_Id;
    std::string m_SessionId;
    MUV_Server_URL m_Session;
    MUV_Server_URL m_Score;

    /// The registered instance; empty when there is none.
    static const engine::Ref<MUV_Server>& Instance() { return instance_; }
    /// The preference key of the device identifier.
    static constexpr const char* kDeviceIdKey = "tickshot.deviceId";

    const char* className() const override { return "Corvander.MUV_Server"; }

    static std::string uniqueId();
    static std::string sessionId();
    static std::string GetUniqueId() { return uniqueId(); }

    /// The session id of a local date and time.
    static std::string SessionIdAt(const std::tm& local);

  protected:
    void onCreate() override;

  private:
    static engine::Ref<MUV_Server> instance_;
};

}  // namespace Corvander
