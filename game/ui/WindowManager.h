#pragma once
// WindowManager: the stack of shown windows and popups (the last one is the top). Showing a window keeps it
// across scene changes; hiding one destroys it. Each change is announced on the signal bus so that the
// window background can dim or clear the screen.

#include "engine/core/GameObject.h"
#include "engine/core/ObjectHandle.h"

#include "engine/di/SignalBus.h"

#include <vector>

namespace game {

class WindowManager {
 public:
  void Construct(engine::di::SignalBus& signalBus) { _signalBus = &signalBus; }

  // Keeps the window across scene changes, puts it on top and fires ShowWindowSignal(skipDim). The window
  // is neither created nor animated here; a null window is refused with an error.
  void Show(engine::GameObject* window, bool skipDim = false);
  // Takes the first entry of the window off the stack, destroys the window (listed or not) and fires
  // HideWindowSignal.
  void Hide(engine::GameObject* window);
  // Hides the top window; nothing when none is shown.
  void HideTop();
  // Hides every window, the newest first (one HideWindowSignal each).
  void HideAll();
  // Shown windows; a window destroyed by something else than Hide no longer counts.
  int Count() const;

 private:
  struct Entry {
    engine::GameObject* window;
    engine::ObjectHandle handle;
  };
  // Drops entries whose window was destroyed elsewhere (its own close animation, say), so they can neither
  // be matched by a new object at the same address nor keep the screen dimmed forever.
  void Prune() const;
  void FireHidden();

  engine::di::SignalBus* _signalBus = nullptr;
  mutable std::vector<Entry> _windows;
};

}  // namespace game
