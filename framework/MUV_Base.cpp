/*
 * Builds the log lines and runs the reference lookups that derived components share. Echo and
 * full-name lines pass a level check against one threshold before they are formatted, while
 * warnings and errors go straight to the engine log. A lookup returns a live reference as it is
 * and otherwise searches the hierarchy or the scene. When a search that must succeed comes back
 * empty, it ends in one shared failure step that logs, clears the ready flag and destroys the
 * object. The caller still gets null then, so it has to test the result and store it itself, since
 * the reference passed in is left unchanged.
 */
#include "framework/MUV_Base.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/LocaleText.h"
#include "engine/platform/Log.h"
#include "framework/FrameworkSettings.h"

namespace Corvander {

namespace {

// The demangler allocates its result with malloc, hence the `std::free` deleter. If demangling
// fails, the raw type name is returned.
std::string demangled(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

}  // namespace

void MUV_Base::onStart() {
    isReady_ = true;
    isPaused_ = false;
    VOK_FullName("START: It's My First Day", ENUM_Verbose::ALL);
}

// The higher of two levels wins: a scene setting of ERROR (1) with a floor of DEBUG (3) gives
// DEBUG, while a floor of NONE (0) leaves ERROR in force.
ENUM_Verbose MUV_Base::threshold() const {
    ENUM_Verbose floor = runtime().service<FrameworkSettings>().verboseFloor;
    return static_cast<int32_t>(floor) > static_cast<int32_t>(m_Verbose) ? floor : m_Verbose;
}

std::string MUV_Base::timeText(int decimals) const {
    return engine::LocaleText::fixed(time().fixedUnscaledTime(), decimals);
}

void MUV_Base::write(const std::string& entry) const {
    // A line format may hold a line break of its own; every other control character is escaped.
    engine::Log::shared().writeEntry(engine::LogLevel::Info, entry);
}

void MUV_Base::VOK_echo() { VOK_FullName(); }

// STATUS (2) lies above the default threshold ERROR (1), so these lines stay hidden until the
// threshold is raised.
void MUV_Base::VOK_echo(const std::string& sMsgLocal) { VOK_echo(sMsgLocal, ENUM_Verbose::STATUS); }

void MUV_Base::VOK_echo(const std::string& sMsgLocal, ENUM_Verbose ENUM_VerboseLocal) {
    if (static_cast<int32_t>(threshold()) < static_cast<int32_t>(ENUM_VerboseLocal)) return;
    write(std::string("<color=") + verboseColour(ENUM_VerboseLocal) + "><b>" + timeText(2) + ") " +
          object().name() + ":</b> </color> " + sMsgLocal);
}

void MUV_Base::VOK_FullName() { VOK_FullName("Full Path", ENUM_Verbose::ALL); }

void MUV_Base::VOK_FullName(const std::string& sMsgLocal) {
    VOK_FullName(sMsgLocal, ENUM_Verbose::ALL);
}

void MUV_Base::VOK_FullName(const std::string& sMsgLocal, ENUM_Verbose ENUM_VerboseLocal) {
    // Returning here also saves the walk up the ancestors that the route needs.
    if (static_cast<int32_t>(threshold()) < static_cast<int32_t>(ENUM_VerboseLocal)) return;
    write("<color=Green><b>" + sMsgLocal + ": </b></color>" + timeText(3) + ") " + className() +
          "\n" + GetParentRoute() + object().name());
}

void MUV_Base::VOK_Warning(const std::string& sMsgLocal) {
    write(std::string("<color=yellow><b>ASSIGN: </b></color>") + className() + "\n" +
          "<b>Missing Object: </b> " + GetParentRoute() + object().name() + " | " + sMsgLocal);
}

void MUV_Base::VOK_Error(const std::string& sObjectFinderMsgLocal) {
    VOK_Error(sObjectFinderMsgLocal, nullptr);
}

// With an exception this writes two entries, the exception first and the missing object second.
// `typeid(*e)` yields the dynamic type, so a derived exception is logged under its own name.
void MUV_Base::VOK_Error(const std::string& sObjectFinderMsgLocal, const std::exception* e) {
    // The exception's full text: its type and message (C++ exceptions carry no stack trace).
    if (e) write("<color=red><b>ERROR: </b></color>" + demangled(typeid(*e)) + ": " + e->what());
    write(std::string(className()) + "\n" + "<b><color=red>Missing Object: </color></b> " +
          GetParentRoute() + object().name() + " | " + sObjectFinderMsgLocal);
}

std::string MUV_Base::Camello(const std::string& sMsgLocal) {
    if (sMsgLocal.empty()) return "";
    // The first letter is the first UTF-8 sequence, not the first byte.
    size_t first = 1;
    // Continuation bytes have the form 10xxxxxx. For "éCOLE" the bytes start C3 A9; A9 & C0 is 80,
    // so `first` becomes 2 and the result is "École".
    while (first < sMsgLocal.size() &&
           (static_cast<unsigned char>(sMsgLocal[first]) & 0xC0) == 0x80)
        ++first;
    return engine::LocaleText::upper(sMsgLocal.substr(0, first)) +
           engine::LocaleText::lower(sMsgLocal.substr(first));
}

std::string MUV_Base::GetParentRoute() const {
    std::string route;
    // Walks from the parent up to the root and puts each name in front, which leaves the root
    // first. An object without a parent gets an empty route.
    for (const engine::Object* p = object().parent(); p; p = p->parent())
        route = p->name() + " -> " + route;
    return route;
}

engine::Object* MUV_Base::EncuentraChild(const std::string& sChildLocal,
                                         engine::Object* transformLocal) {
    if (!transformLocal) return nullptr;
    for (engine::Object* child : transformLocal->children()) {
        if (child->name() == sChildLocal) return child;
        // A child's whole subtree is searched before its next sibling, so a deep match under an
        // earlier child beats a direct child that comes later.
        if (engine::Object* found = EncuentraChild(sChildLocal, child)) return found;
    }
    return nullptr;
}

engine::Object* MUV_Base::EncuentraChild(const std::string& sChildLocal) {
    return EncuentraChild(sChildLocal, &object());
}

// Ends a failed lookup. The error is written before the destroy call because its text reads the
// object's name and ancestors.
void MUV_Base::fail(const std::string& word) {
    VOK_Error("<color=red><b>DESTROYED: </b></color>" + word);
    isReady_ = false;
    scene().destroy(object());
}

// The warning is written before the search, so it appears even when the search then succeeds. With
// `loud` false a miss just returns null, and the component stays ready.
template <class T>
T* MUV_Base::lookUp(const engine::Ref<T>& valueLocal, const std::string& word, bool parentFallback,
                    bool loud) {
    if (T* live = valueLocal.get()) return live;
    if (loud) VOK_Warning(word);
    T* found = object().getInChildren<T>(false);
    if (!found && parentFallback) found = object().getInParent<T>();
    if (!found && loud) fail(word);
    return found;
}

namespace {

// Each later match overwrites the earlier one, so the last in pre-order wins, unlike
// `EncuentraChild`, which stops at the first. The start node counts too: if it and a descendant
// share the name, the descendant is returned. `match` keeps its incoming value when nothing fits,
// so the caller must set it to null first.
void lastNamed(engine::Object* node, const std::string& name, engine::Object*& match) {
    if (node->name() == name) match = node;
    for (engine::Object* child : node->children()) lastNamed(child, name, match);
}

}  // namespace

engine::Object* MUV_Base::Encuentra(const engine::Ref<engine::Object>& valueLocal,
                                    const std::string& TransformLocal) {
    if (engine::Object* live = valueLocal.get()) return live;
    VOK_Warning(TransformLocal);
    engine::Object* match = nullptr;
    lastNamed(&object(), TransformLocal, match);
    if (!match) fail(TransformLocal);
    return match;
}

// Asks the scene instead of the object's own hierarchy, and logs no warning before the search.
engine::Camera* MUV_Base::Encuentra(const engine::Ref<engine::Camera>& valueLocal) {
    if (engine::Camera* live = valueLocal.get()) return live;
    const std::string word = "Main Camera";
    engine::Camera* found = engine::Camera::main(scene());
    if (!found) fail(word);
    return found;
}

engine::AudioSource* MUV_Base::Encuentra(const engine::Ref<engine::AudioSource>& valueLocal) {
    return lookUp(valueLocal, "AudioSource", true, true);
}

engine::Image* MUV_Base::Encuentra(const engine::Ref<engine::Image>& valueLocal) {
    return lookUp(valueLocal, "engine.Image", true, true);
}

engine::BoxCollider3D* MUV_Base::Encuentra(const engine::Ref<engine::BoxCollider3D>& valueLocal) {
    return lookUp(valueLocal, "BoxCollider3D", true, true);
}

// `destroyLocal` is passed on as `loud`, so it switches the warning as well as the error and the
// removal.
engine::fsm::StateMachine* MUV_Base::Encuentra(
    const engine::Ref<engine::fsm::StateMachine>& valueLocal, bool destroyLocal) {
    return lookUp(valueLocal, "StateMachine", true, destroyLocal);
}

engine::Text* MUV_Base::Encuentra(const engine::Ref<engine::Text>& valueLocal, bool destroyLocal) {
    return lookUp(valueLocal, "Text", true, destroyLocal);
}

engine::SpriteRenderer* MUV_Base::Encuentra(const engine::Ref<engine::SpriteRenderer>& valueLocal,
                                            bool destroyLocal) {
    return lookUp(valueLocal, "SpriteRenderer", true, destroyLocal);
}

}  // namespace Corvander
