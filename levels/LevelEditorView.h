#pragma once
// What the level store asks of the level editor's screen.

/// Implemented by the editor screen's component (next to engine::Component). The level store
/// finds it in the scene when it needs it and does without it when there is none: LoadLevel
/// shows the loaded star time through it, and the level picture is taken with its star-time
/// label (txtGetStarTime) and star image (imgStar) hidden.
class LevelEditorView {
  public:
    /// Shows a star time on the screen.
    virtual void DisplayGetStarTime(float time) = 0;
    /// Shows or hides the star-time label and the star image.
    virtual void ShowStarWidgets(bool shown) = 0;

  protected:
    LevelEditorView() = default;
    LevelEditorView(const LevelEditorView&) = default;
    LevelEditorView& operator=(const LevelEditorView&) = default;
    ~LevelEditorView() = default;
};
