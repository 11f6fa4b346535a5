/*
 * Reads and writes preference values through static calls that go to the one registered component,
 * which supplies the key parts, the preference store and the modified flag. Each write changes the
 * store and raises the flag; Save flushes the store and lowers it again.
 */
#include "framework/MUV_Session.h"

#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"

namespace Corvander {

engine::Ref<MUV_Session> MUV_Session::instance_;

// Replaces an earlier component without a check, so the key parts and the flag come from the new
// one from here on.
void MUV_Session::onCreate() { instance_ = this; }

std::string MUV_Session::SessionName(const std::string& sObjectLocal,
                                     const std::string& sDataLocal) const {
    // The parts are joined without escaping, and a change to m_Sufijo, m_Separacion or m_Class
    // leads to other keys, under which values stored before are not found.
    return m_Sufijo + m_Separacion + sObjectLocal + m_Class + sDataLocal;
}

std::string MUV_Session::String(const std::string& sObjectLocal, const std::string& sDataLocal) {
    MUV_Session* s = instance_.get();
    if (!s) return "";
    return s->runtime().prefs().getString(s->SessionName(sObjectLocal, sDataLocal), "");
}

std::string MUV_Session::String(const std::string& sObjectLocal, const std::string& sDataLocal,
                                const std::string& valueLocal) {
    if (MUV_Session* s = instance_.get()) {
        std::string key = s->SessionName(sObjectLocal, sDataLocal);
        s->m_IsModified = true;
        s->runtime().prefs().setString(key, valueLocal);
    }
    // The caller gets its value back even when no component is registered and nothing was stored.
    return valueLocal;
}

float MUV_Session::Float(const std::string& sObjectLocal, const std::string& sDataLocal) {
    MUV_Session* s = instance_.get();
    if (!s) return 0.0f;
    return s->runtime().prefs().getFloat(s->SessionName(sObjectLocal, sDataLocal), 0.0f);
}

float MUV_Session::Float(const std::string& sObjectLocal, const std::string& sDataLocal,
                         float valueLocal) {
    if (MUV_Session* s = instance_.get()) {
        std::string key = s->SessionName(sObjectLocal, sDataLocal);
        s->m_IsModified = true;
        s->runtime().prefs().setFloat(key, valueLocal);
    }
    return valueLocal;
}

int MUV_Session::Int(const std::string& sObjectLocal, const std::string& sDataLocal) {
    MUV_Session* s = instance_.get();
    if (!s) return 0;
    std::string key = s->SessionName(sObjectLocal, sDataLocal);
    // Tells a stored 0 from an absent key. Only the absent key goes on to the writing overload, so
    // this read can raise the flag, unlike those of String and Float.
    if (s->runtime().prefs().hasKey(key)) return s->runtime().prefs().getInt(key, 0);
    return Int(sObjectLocal, sDataLocal, 0);
}

int MUV_Session::Int(const std::string& sObjectLocal, const std::string& sDataLocal,
                     int valueLocal) {
    if (MUV_Session* s = instance_.get()) {
        std::string key = s->SessionName(sObjectLocal, sDataLocal);
        s->m_IsModified = true;
        s->runtime().prefs().setInt(key, valueLocal);
    }
    return valueLocal;
}

int MUV_Session::Add(const std::string& sObjectLocal, const std::string& sDataLocal) {
    MUV_Session* s = instance_.get();
    if (!s) return 0;
    std::string key = s->SessionName(sObjectLocal, sDataLocal);
    s->m_IsModified = true;
    engine::Prefs& prefs = s->runtime().prefs();
    // Wraps at the 32-bit limit instead of overflowing.
    int next = static_cast<int>(static_cast<unsigned>(prefs.getInt(key, 0)) + 1u);
    // After 2147483647 this stores and returns -2147483648.
    prefs.setInt(key, next);
    return next;
}

bool MUV_Session::Save() {
    MUV_Session* s = instance_.get();
    if (!s) return false;
    // A second call with no write in between ends here and returns false.
    if (!s->m_IsModified) {
        s->VOK_echo("<color=red><b>NOT SAVING:</b></color> to disk", ENUM_Verbose::STATUS);
        return false;
    }
    s->runtime().prefs().flush();
    // Lowered only after the flush, so an exception from it would leave the flag raised.
    s->m_IsModified = false;
    s->VOK_echo("<color=green><b>SAVING:</b></color> to disk", ENUM_Verbose::STATUS);
    return true;
}

}  // namespace Corvander
