#pragma once
// Routes the pointer to the interface, once a frame right after the input poll: press, release, click,
// begin drag, drag, end drag, drop, enter and exit go to the topmost raycast target under the pointer
// (or to the first object above it with a handler). A press that turns into a drag (the pointer moves
// pixelDragThreshold pixels) cancels the click, so buttons inside scroll views do not fire when swiped.
#include <functional>
#include <map>
#include <vector>

#include "engine/ui/EventData.hpp"

namespace engine::ui {

class Canvas;

// One pointer as a backend sees it this frame (screen pixels, bottom-left origin).
struct PointerSample {
    int pointerId = -1;
    Vector2 position;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    bool held = false;
};

// Receives OnSelect/OnDeselect when the event system's selection changes (input fields take the
// keyboard while selected). A press on anything else ends the selection.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

class EventSystem {
public:
    // The one event system of the process (it lives across scene loads; its references are weak).
    static EventSystem* current();

    int pixelDragThreshold = 10;
    // False: no pointer events are sent (while a video plays, for instance).
    bool sendPointerEvents = true;

    // True when the pointer (any pointer for -1, else that finger) is over a raycast target.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Every raycast target under eventData.position, topmost first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);

    // Where the pointer comes from. Null (the default): engine Input, the mouse as pointer -1, or the
    // touches by finger id on a touch screen.
    using PointerSource = std::function<void(std::vector<PointerSample>&)>;
    void SetPointerSource(PointerSource source) { source_ = std::move(source); }

    // One routing step (the frame hook calls it).
    void Process();
    // Forgets every pointer and the selection (tests, scene changes).
    void Reset();

private:
    // RaycastAll over these root canvases (sorted here, so taken by value).
    void RaycastCanvases(std::vector<Canvas*> canvases, const PointerEventData& data,
                         std::vector<RaycastResult>& results) const;
    void ProcessPress(PointerEventData& d, GameObject* current);
    void ProcessRelease(PointerEventData& d, GameObject* current, bool touch);
    void ProcessDrag(PointerEventData& d);
    void HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnter);

    std::map<int, PointerEventData> pointers_;
    PointerSource source_;
    Ref<GameObject> selected_;
    std::vector<PointerSample> samples_;
};

// A pointer that tests (and tools) drive by hand: Press, MoveTo, Release, one change per frame.
class ScriptedPointer {
public:
    // Installs itself as the event system's pointer source; the destructor restores the default.
    explicit ScriptedPointer(int pointerId = -1);
    ~ScriptedPointer();
    ScriptedPointer(const ScriptedPointer&) = delete;
    ScriptedPointer& operator=(const ScriptedPointer&) = delete;

    void Press(Vector2 p);
    void MoveTo(Vector2 p);
    void Release();
    Vector2 position() const { return position_; }

private:
    void Fill(std::vector<PointerSample>& out);
    int id_;
    Vector2 position_;
    bool held_ = false, pressPending_ = false, releasePending_ = false;
};

}  // namespace engine::ui
