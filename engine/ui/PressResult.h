#pragma once
// What became of a press aimed at a button.

#include <string>

namespace engine {

/// The outcome of a press made for a finger, a key, a script, a bot or a test: pressed, or
/// refused with the reason a finger would have met.
struct PressResult {
    enum class Outcome {
        Pressed,
        /// The button's object is inactive (or the button disabled, or its canvas off).
        Hidden,
        /// Its centre lies outside the screen or outside the scroll view that shows it.
        OffScreen,
        /// Something else catches the pointer at its centre. `coveredBy` names what lies over
        /// the button and, in brackets, the object in it that caught the pointer
        /// ("levelScrollView (LevelButton)"); empty when nothing there catches the pointer.
        Covered,
        /// Reached, but it or a canvas group above it is not interactable.
        NotInteractable,
        /// No such button (a script naming a button the scene does not have).
        Missing,
    };

    Outcome outcome = Outcome::Missing;
    std::string coveredBy;

    bool pressed() const { return outcome == Outcome::Pressed; }
    explicit operator bool() const { return pressed(); }
    /// Why the press was refused, in a few words ("hidden", "covered by settingUI"); empty
    /// when pressed.
    std::string reason() const;
};

}  // namespace engine
