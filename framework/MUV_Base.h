#pragma once
// The base of the framework's components: gated rich-text log lines, the ancestor route, child
// search, and the lookups that fill references left empty in the scene.

#include <exception>
#include <string>

#include "engine/audio/components/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/fsm/StateMachine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ENUM_Verbose.h"

namespace Corvander {

/// A component of the framework. Its log lines go to the engine log's information channel in
/// five formats (echo E, full name F, warning W, exception X, report R) that name the component
/// by its class, its path in the hierarchy and its object. Echo and full-name lines are gated by
/// the threshold `m_Verbose` (raised for a whole run by `--verbose`); warnings and errors never
/// are. A required lookup that finds nothing reports it, clears `isReady` and removes the whole
/// object at the end of the frame.
class MUV_Base : public engine::Component {
  public:
    bool isReady() const { return isReady_; }
    bool isPaused() const { return isPaused_; }
    /// The scene's per-object threshold (default ERROR).
    void setVerbose(ENUM_Verbose level) { m_Verbose = level; }

    /// The namespace-qualified class name used in the lines ("Corvander.MUV_Session").
    virtual const char* className() const { return "Corvander.MUV_Base"; }

  protected:
    /// The base start step: ready, not paused, and the full-name start line at level ALL.
    void onStart() override;

    void OnPause() { isPaused_ = !isPaused_; }

    void VOK_echo();
    void VOK_echo(const std::string& sMsgLocal);
    void VOK_echo(const std::string& sMsgLocal, ENUM_Verbose ENUM_VerboseLocal);
    void VOK_FullName();
    void VOK_FullName(const std::string& sMsgLocal);
    void VOK_FullName(const std::string& sMsgLocal, ENUM_Verbose ENUM_VerboseLocal);
    void VOK_Warning(const std::string& sMsgLocal);
    void VOK_Error(const std::string& sObjectFinderMsgLocal);
    void VOK_Error(const std::string& sObjectFinderMsgLocal, const std::exception* e);

    /// First letter upper case, the rest lower case (by the locale's rules).
    static std::string Camello(const std::string& sMsgLocal);
    /// The names of all ancestors, root first, each followed by " -> ".
    std::string GetParentRoute() const;
    /// The first descendant of `transformLocal` named `sChildLocal`, depth first, pre-order,
    /// inactive ones included; the start itself is never compared.
    static engine::Object* EncuentraChild(const std::string& sChildLocal,
                                          engine::Object* transformLocal);
    engine::Object* EncuentraChild(const std::string& sChildLocal);

    /// The transform lookup: `valueLocal` when live, else the last object named
    /// `TransformLocal` among the own object and all its descendants (depth first, inactive
    /// ones included); none: report and remove the object.
    engine::Object* Encuentra(const engine::Ref<engine::Object>& valueLocal,
                              const std::string& TransformLocal);
    /// The main camera; none: report "Main Camera" and remove the object.
    engine::Camera* Encuentra(const engine::Ref<engine::Camera>& valueLocal);
    /// Own object, then its active descendants, then its ancestors.
    engine::AudioSource* Encuentra(const engine::Ref<engine::AudioSource>& valueLocal);
    engine::Image* Encuentra(const engine::Ref<engine::Image>& valueLocal);
    engine::BoxCollider3D* Encuentra(const engine::Ref<engine::BoxCollider3D>& valueLocal);
    /// With `destroyLocal` false the lookup is silent: no warning, no report, the object stays.
    engine::fsm::StateMachine* Encuentra(const engine::Ref<engine::fsm::StateMachine>& valueLocal,
                                         bool destroyLocal = true);
    engine::Text* Encuentra(const engine::Ref<engine::Text>& valueLocal, bool destroyLocal = true);
    engine::SpriteRenderer* Encuentra(const engine::Ref<engine::SpriteRenderer>& valueLocal,
                                      bool destroyLocal = true);

    ENUM_Verbose m_Verbose = ENUM_Verbose::ERROR;

  private:
    /// The threshold in force: the scene's, or the run's floor when that is higher.
    ENUM_Verbose threshold() const;
    std::string timeText(int decimals) const;
    void write(const std::string& entry) const;
    /// Steps 2 to 5 of a lookup: warn (when `loud`), search, fall back, report and remove.
    template <class T>
    T* lookUp(const engine::Ref<T>& valueLocal, const std::string& word, bool parentFallback,
              bool loud);
    void fail(const std::string& word);

    bool isReady_ = false;
    bool isPaused_ = false;
};

}  // namespace Corvander
