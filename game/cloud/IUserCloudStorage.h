#pragma once
// IUserCloudStorage: everything that belongs to the signed-in player on the backend. Each call sends one
// request and returns; later, on the main loop, at most one of its callbacks runs (an empty one is skipped).

#include <functional>
#include <map>
#include <string>

namespace game {

class IUserCloudStorage {
 public:
  using Callback = std::function<void()>;
  using Inventory = std::map<std::string, int>;

  virtual ~IUserCloudStorage() = default;

  virtual void Login(Callback onSuccess, Callback onError) = 0;
  // True while the backend client is signed in with a ticket the service has not refused or let expire.
  virtual bool IsConnected() const = 0;
  virtual void GetUserInventory(std::function<void(const Inventory&)> onSuccess, Callback onError) = 0;
  // `hasNotKey` runs instead of `onSuccess` when the player has no entry under `key`.
  virtual void GetUserData(const std::string& key, std::function<void(const std::string&)> onSuccess,
                           Callback onError, Callback hasNotKey) = 0;
  virtual void SetUserData(const std::string& key, const std::string& data, Callback onSuccess,
                           Callback onError) = 0;
  // Success receives the new balance.
  virtual void MakePayments(const std::string& virtualCurrency, int amount,
                            std::function<void(int)> onSuccess, Callback onError) = 0;
  virtual void AddCurrency(const std::string& virtualCurrency, int amount, std::function<void(int)> onSuccess,
                           Callback onError) = 0;
  virtual void SetNick(const std::string& nick, Callback onSuccess, Callback onError) = 0;
};

}  // namespace game
