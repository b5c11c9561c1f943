/*
 * Gives tests a shared, ordered log of what happens to components. Each Probe callback passes its
 * event name to a private Add, which puts the label in front and hands the line to the Recorder;
 * tests may add lines of their own between them.
 */
#pragma once
// Probe: a test component that records its lifecycle callbacks as "<label>:<event>" lines.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"

#include <string>
#include <vector>

namespace engine::test {

struct Recorder {
  std::vector<std::string> events;
  void Add(const std::string& line) { events.push_back(line); }
  // Only the events of one kind ("created", "start", ...), as their labels, in order.
  std::vector<std::string> Of(const std::string& kind) const {
    // Splits at the last colon, so a label may itself contain colons. For m:1:start the kind is
    // start and the label m:1.
    std::vector<std::string> result;
    for (const auto& e : events) {
      auto colon = e.rfind(':');
      if (e.substr(colon + 1) == kind) result.push_back(e.substr(0, colon));
    }
    return result;
  }
};

class Probe : public Component {
 public:
  Probe() = default;
  Probe(Recorder* recorder, std::string label) : Log(recorder), Label(std::move(label)) {}

  // Only the label can come from a template; Log stays null until code sets it.
  static void Fields(FieldVisitor& f, Probe& c) { f("Label", c.Label); }

  Recorder* Log = nullptr;
  std::string Label;
  int Updates = 0;
  int FixedUpdates = 0;

  void OnCreated() override { Add("created"); }
  void OnEnabled() override { Add("enabled"); }
  void OnDisabled() override { Add("disabled"); }
  void Start() override { Add("start"); }
  void Update(float) override {
    ++Updates;
    Add("update");
  }
  void FixedUpdate(float) override {
    ++FixedUpdates;
    Add("fixed");
  }
  void OnDestroyed() override { Add("destroyed"); }
  void OnApplicationFocus(bool focus) override { Add(focus ? "focus" : "blur"); }
  void OnApplicationPause(bool paused) override { Add(paused ? "pause" : "resume"); }

 private:
  void Add(const char* event) {
    // Without a recorder the probe stays silent, but its counters still run.
    if (Log) Log->Add(Label + ":" + event);
  }
};

}  // namespace engine::test
