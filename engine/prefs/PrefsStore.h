#pragma once
// PrefsStore: the in-memory typed values shared by the preference stores, and their JSON form.

#include "engine/prefs/IPrefs.h"

#include <map>
#include <string>
#include <variant>

namespace engine {

class PrefsStore : public IPrefs {
 public:
  using Value = std::variant<std::string, int, float, bool>;

  // Class name used at the start of log lines.
  explicit PrefsStore(std::string logName) : _logName(std::move(logName)) {}

  std::string GetString(const std::string& key, const std::string& defaultValue = {}) const override;
  void SetString(const std::string& key, const std::string& value) override;
  int GetInt(const std::string& key, int defaultValue = 0) const override;
  void SetInt(const std::string& key, int value) override;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
  // Non-finite values are refused with a warning: they have no stored form.
  void SetFloat(const std::string& key, float value) override;
  bool GetBool(const std::string& key, bool defaultValue = false) const override;
  void SetBool(const std::string& key, bool value) override;
  bool HasKey(const std::string& key) const override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  using IPrefs::Save;

 protected:
  std::string ToJson() const;
  // Replaces every value; throws std::runtime_error (or a JSON error) on malformed text, leaving the
  // values unchanged.
  void FromJson(const std::string& text);
  const std::string& LogName() const { return _logName; }

 private:
  template <typename T>
  T Get(const std::string& key, T defaultValue) const;

  std::string _logName;
  std::map<std::string, Value> _values;
};

}  // namespace engine
