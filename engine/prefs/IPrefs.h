#pragma once
// IPrefs: a typed key/value preference store kept in one file; changes reach the disk on Save().
//
// A key holds one value of one type; a getter of another type returns its default. Main thread only.

#include <string>

namespace engine {

class IPrefs {
 public:
  virtual ~IPrefs() = default;

  virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual int GetInt(const std::string& key, int defaultValue) const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual bool GetBool(const std::string& key, bool defaultValue) const = 0;
  virtual void SetBool(const std::string& key, bool value) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;

  // Writes the whole store so that the file on disk is either the old or the new one, never a mix.
  // On failure returns false, fills `error` (when given) and keeps the values in memory.
  virtual bool Save(std::string* error) = 0;
  bool Save() { return Save(nullptr); }
};

}  // namespace engine
