#pragma once
// LocalNotificationService: schedules the reminder notification. Its behaviour arrives with its feature.

namespace game {

class LocalNotificationService {};

}  // namespace game
