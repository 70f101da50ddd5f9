#pragma once
// Routes the primary pointer to the UI. Runs at the start of each frame, after input, before any other
// step (Engine::Frame):
//   - a selection (Input::currentSelectedGameObject) whose object was hidden, destroyed or recycled is
//     cleared first;
//   - on a press, the topmost shown raycast target under the pointer is found (see HitTest); the
//     interactable Button or Slider on it or its nearest ancestor becomes the selection, or null when
//     the press is on nothing selectable; a Button is then held, a Slider jumps to the pointer;
//   - while held, a pressed Slider follows the pointer's x;
//   - on release over the same Button (the topmost target under the pointer leads to it), it is pressed;
//   - keys and gamepads: a navigation step selects the nearest shown, interactable control in that
//     direction (the first one, top left, when nothing is selected; left and right move a selected
//     Slider by a tenth of its range), and submit presses the selected Button.

#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"

namespace sky {

class Engine;

class UIEventSystem {
  public:
    explicit UIEventSystem(Engine& engine) : engine_(engine) {}
    void Process();
    /// The topmost shown UI element that takes presses at a screen point, or null. Candidates are
    /// objects active in the hierarchy under an active Canvas, with a RectTransform whose screen
    /// rectangle holds the point, and an enabled Image or RawImage with raycastTarget, or an enabled
    /// Button or Slider. Order as drawn (Canvas.h): higher canvas sortingOrder, later siblings and
    /// deeper children on top.
    GameObject* HitTest(Vector2 screen) const;
    /// The interactable, enabled Button or Slider on `hit` or its nearest ancestor below the canvas; null
    /// when there is none or it cannot be used now.
    static GameObject* SelectableOf(GameObject* hit);

  private:
    void ValidateSelection();
    void Select(GameObject* object);
    void OnPress(Vector2 position);
    void OnRelease(Vector2 position);
    void OnNavigate(Vector2 direction);
    void OnSubmit();
    std::vector<GameObject*> ShownSelectables() const;

    Engine& engine_;
    GameObject* selectedSeen_ = nullptr;  // the selection as this system last saw it
    ObjectHandle selected_;
    ObjectHandle pressed_;  // the held Button
    ObjectHandle dragged_;  // the Slider being dragged
};

}  // namespace sky
