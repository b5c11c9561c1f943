/*
 * Makes random player ids, and turns lists of currency amounts into JSON array text and back in
 * the same order.
 */
#include "backend/storage/StoredForm.h"

#include <sodium.h>

namespace backend {
namespace {

constexpr char kIdAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr size_t kIdLength = 8;

}  // namespace

std::string StoredForm::NewPlayerId() {
  unsigned char bytes[kIdLength];
  randombytes_buf(bytes, sizeof bytes);
  std::string id;
  // 256 is a multiple of 32, so every character is equally likely; byte 37 gives index 5, which is
  // '5'.
  for (unsigned char b : bytes) id += kIdAlphabet[b % 32];
  return id;
}

std::string StoredForm::AmountsText(const std::vector<CurrencyAmount>& amounts) {
  nlohmann::json array = nlohmann::json::array();
  for (const auto& a : amounts) array.push_back(a.ToJson());
  return array.dump();
}

std::vector<CurrencyAmount> StoredForm::AmountsFromText(const std::string& text) {
  std::vector<CurrencyAmount> amounts;
  // An empty list reads back from "[]"; text that is not valid JSON makes parse throw.
  for (const auto& entry : nlohmann::json::parse(text)) amounts.push_back(CurrencyAmount::FromJson(entry));
  return amounts;
}

}  // namespace backend
