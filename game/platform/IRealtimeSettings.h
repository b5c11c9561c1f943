#pragma once
// IRealtimeSettings: the realtime client's settings that start-up and reconnection change, and the calls
// reconnection makes on the connection.

namespace game {

class IRealtimeSettings {
 public:
  virtual ~IRealtimeSettings() = default;
  // Seconds an application in the background keeps its connection; 0 switches the limit off.
  virtual void SetBackgroundTimeout(float seconds) = 0;
  // Whether the service removes a departed player's networked objects by itself.
  virtual void SetAutoCleanUpPlayerObjects(bool enabled) = 0;
  virtual void SetSendRate(int perSecond) = 0;
  virtual void SetSerializationRate(int perSecond) = 0;
  virtual bool InRoom() const = 0;
  // Leaves the room; with becomeInactive the seat is kept for a while.
  virtual void LeaveRoom(bool becomeInactive) = 0;
  virtual void Disconnect() = 0;
};

}  // namespace game
