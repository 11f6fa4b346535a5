/*
 * Registers one component as the holder of the device and session ids and answers static queries
 * from it, with empty strings while none is registered.
 */
#include "framework/MUV_Server.h"

#include "engine/core/Runtime.h"
#include "engine/prefs/DeviceId.h"

namespace Corvander {

engine::Ref<MUV_Server> MUV_Server::instance_;

std::string MUV_Server::uniqueId() {
    MUV_Server* s = instance_.get();
    return s ? s->m_Id : "";
}

std::string MUV_Server::sessionId() {
    MUV_Server* s = instance_.get();
    return s ? s->m_SessionId : "";
}

std::string MUV_Server::SessionIdAt(const std::tm& local) {
    // Padding keeps the text order the same as the time order: 5 March 2024, 07:08:09 gives
    // 20240305070809.
    auto two = [](int v) { return (v <= 9 ? "0" : "") + std::to_string(v); };
    return std::to_string(local.tm_year + 1900) + two(local.tm_mon + 1) + two(local.tm_mday) +
           two(local.tm_hour) + two(local.tm_min) + two(local.tm_sec);
}

void MUV_Server::onCreate() {
    if (!instance_)
        instance_ = this;
    else
        scene().destroy(object());
    // This is the survivor, so a duplicate writes the new ids there and not into itself.
    MUV_Server& instance = *instance_;
    instance.m_Id = engine::DeviceId::get(runtime().prefs(), kDeviceIdKey);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    instance.m_SessionId = SessionIdAt(local);
}

}  // namespace Corvander
