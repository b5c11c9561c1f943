/*
 * Converts the API's bodies between JSON and plain structs. Each FromJson reads through
 * FieldReader, passing down a path that grows with every nested array or map, so an error names
 * the exact member. Shape, types and ranges are checked while reading; Catalog and CurrencyList
 * then run a second pass for rules that span several entries, such as duplicates. The text checks
 * at the end work on bytes and report by return value instead of throwing.
 */
#include "backend/api/Messages.h"

#include "backend/api/FieldReader.h"

#include <fmt/format.h>

#include <set>

namespace backend {
namespace {

using nlohmann::json;

// With an empty path this gives just "[3]", the form used when the body itself is an array.
std::string Index(const std::string& path, size_t i) {
  return fmt::format("{}[{}]", path, i);
}

StringMap ReadStringMap(const json& object, const std::string& path) {
  StringMap map;
  for (auto it = object.begin(); it != object.end(); ++it) {
    // The map key becomes part of the path: a number stored under "level" in "data" is reported as
    // "data.level".
    map[it.key()] = FieldReader::StringValue(it.value(), path + "." + it.key());
  }
  return map;
}

BalanceMap ReadBalanceMap(const json& object, const std::string& path) {
  BalanceMap map;
  for (auto it = object.begin(); it != object.end(); ++it) {
    // The full 64-bit range is accepted, so balances may be negative or above kMaxAmount, unlike
    // the amounts in CurrencyAmount.
    map[it.key()] = FieldReader::IntegerValue(it.value(), path + "." + it.key(), INT64_MIN, INT64_MAX);
  }
  return map;
}

// An empty array gives an empty vector. A minimum length is a rule of the catalogue alone, kept by
// CheckCatalog, so a purchase reply may grant nothing.
std::vector<CurrencyAmount> ReadAmounts(const json& array, const std::string& path) {
  std::vector<CurrencyAmount> amounts;
  for (size_t i = 0; i < array.size(); ++i)
    amounts.push_back(CurrencyAmount::FromJson(array[i], Index(path, i)));
  return amounts;
}

json AmountsJson(const std::vector<CurrencyAmount>& amounts) {
  json array = json::array();
  for (const auto& a : amounts) array.push_back(a.ToJson());
  return array;
}

}  // namespace

LoginRequest LoginRequest::FromJson(const json& j) {
  FieldReader r(j, "");
  LoginRequest m;
  m.custom_id = r.String("custom_id");
  // Only an absent member defaults to false. A null or a string is present, so Bool refuses it.
  // The contains call relies on the reader above having established that j is an object.
  m.create_account = j.contains("create_account") ? r.Bool("create_account") : false;
  return m;
}
json LoginRequest::ToJson() const {
  return {{"custom_id", custom_id}, {"create_account", create_account}};
}

LoginReply LoginReply::FromJson(const json& j) {
  FieldReader r(j, "");
  // Braced initialisers run left to right and fill the struct by position, so this order must
  // match the field order in Messages.h. It also decides which of several bad members is reported.
  return {r.String("session_ticket"), r.String("player_id"), r.Bool("newly_created"),
          r.Integer("expires_at", 0, INT64_MAX)};
}
json LoginReply::ToJson() const {
  return {{"session_ticket", session_ticket},
          {"player_id", player_id},
          {"newly_created", newly_created},
          {"expires_at", expires_at}};
}

Profile Profile::FromJson(const json& j) {
  FieldReader r(j, "");
  return {r.String("player_id"), r.String("display_name")};
}
json Profile::ToJson() const {
  return {{"player_id", player_id}, {"display_name", display_name}};
}

DisplayNameRequest DisplayNameRequest::FromJson(const json& j) {
  FieldReader r(j, "");
  return {r.String("display_name")};
}
json DisplayNameRequest::ToJson() const {
  return {{"display_name", display_name}};
}

DataMap DataMap::FromJson(const json& j) {
  FieldReader r(j, "");
  return {ReadStringMap(r.Object("data"), "data")};
}
json DataMap::ToJson() const {
  return {{"data", json(data)}};
}

Inventory Inventory::FromJson(const json& j) {
  FieldReader r(j, "");
  return {ReadBalanceMap(r.Object("virtual_currency"), "virtual_currency")};
}
json Inventory::ToJson() const {
  return {{"virtual_currency", json(virtual_currency)}};
}

CurrencyAmount CurrencyAmount::FromJson(const json& j, const std::string& path) {
  FieldReader r(j, path);
  // Zero is allowed, a negative amount is not, and the upper limit keeps the value within the
  // game's 32-bit int.
  return {r.String("currency"), r.Integer("amount", 0, kMaxAmount)};
}
json CurrencyAmount::ToJson() const {
  return {{"currency", currency}, {"amount", amount}};
}

BalanceReply BalanceReply::FromJson(const json& j) {
  FieldReader r(j, "");
  return {r.String("currency"), r.Integer("balance", INT64_MIN, INT64_MAX)};
}
json BalanceReply::ToJson() const {
  return {{"currency", currency}, {"balance", balance}};
}

CatalogItem CatalogItem::FromJson(const json& j, const std::string& path) {
  FieldReader r(j, path);
  CatalogItem item;
  item.item_id = r.String("item_id");
  item.display_name = r.String("display_name");
  // PathOf prefixes the item's own path, so a bad amount reads "items[2].prices[0].amount" rather
  // than "prices[0].amount".
  item.prices = ReadAmounts(r.Array("prices"), r.PathOf("prices"));
  item.bundle = ReadAmounts(r.Array("bundle"), r.PathOf("bundle"));
  item.custom_data = r.NullableString("custom_data");
  item.consumable = r.Bool("consumable");
  return item;
}
json CatalogItem::ToJson() const {
  // A missing custom_data is written as null, which NullableString reads back as nullopt, so an
  // item survives the round trip.
  return {{"item_id", item_id},
          {"display_name", display_name},
          {"prices", AmountsJson(prices)},
          {"bundle", AmountsJson(bundle)},
          {"custom_data", custom_data ? json(*custom_data) : json(nullptr)},
          {"consumable", consumable}};
}

namespace {
// The path is fixed to "items" because both callers hold the array directly in the body.
std::vector<CatalogItem> ReadItems(const FieldReader& r) {
  const json& array = r.Array("items");
  std::vector<CatalogItem> items;
  for (size_t i = 0; i < array.size(); ++i)
    items.push_back(CatalogItem::FromJson(array[i], Index("items", i)));
  return items;
}
json ItemsJson(const std::vector<CatalogItem>& items) {
  json array = json::array();
  for (const auto& item : items) array.push_back(item.ToJson());
  return array;
}
}  // namespace

namespace {
// Checks what single members cannot show, stopping at the first breach. Lengths are counted in
// bytes, not characters: an item_id of 43 three-byte characters has 129 bytes and is refused.
void CheckCatalog(const Catalog& catalog) {
  if (catalog.version.empty() || catalog.version.size() > 64) {
    throw FieldError("version", "must have 1 to 64 bytes");
  }
  std::set<std::string> ids;
  for (size_t i = 0; i < catalog.items.size(); ++i) {
    const auto& item = catalog.items[i];
    std::string path = Index("items", i);
    if (item.item_id.empty() || item.item_id.size() > 128) {
      throw FieldError(path + ".item_id", "must have 1 to 128 bytes");
    }
    // insert reports false in second when the id is already there, so the later of two equal items
    // is the one named.
    if (!ids.insert(item.item_id).second) {
      throw FieldError(path + ".item_id", fmt::format("repeats '{}'", item.item_id));
    }
    // The game takes the first price and the first bundled currency of every item.
    if (item.prices.empty()) throw FieldError(path + ".prices", "needs at least one price");
    if (item.bundle.empty()) throw FieldError(path + ".bundle", "needs at least one currency");
    // The set of codes starts afresh for each list, so one currency may appear in both prices and
    // bundle but not twice within either. The error names the item, not the list.
    for (const auto* list : {&item.prices, &item.bundle}) {
      std::set<std::string> codes;
      for (const auto& amount : *list) {
        if (!codes.insert(amount.currency).second) {
          throw FieldError(path, fmt::format("names currency '{}' twice", amount.currency));
        }
      }
    }
  }
}
}  // namespace

Catalog Catalog::FromJson(const json& j) {
  FieldReader r(j, "");
  Catalog catalog{r.String("version"), ReadItems(r)};
  // The check runs on the finished struct, so a wrong type anywhere is reported before a duplicate
  // or an empty list.
  CheckCatalog(catalog);
  return catalog;
}
json Catalog::ToJson() const {
  return {{"version", version}, {"items", ItemsJson(items)}};
}

CatalogReply CatalogReply::FromJson(const json& j) {
  FieldReader r(j, "");
  // Replies are not put through CheckCatalog; an item with an empty price list is accepted here.
  return {ReadItems(r)};
}
json CatalogReply::ToJson() const {
  return {{"items", ItemsJson(items)}};
}

PurchaseRequest PurchaseRequest::FromJson(const json& j) {
  FieldReader r(j, "");
  return {r.String("catalog_version"), r.String("item_id"), r.String("currency"),
          r.Integer("price", 0, kMaxAmount)};
}
json PurchaseRequest::ToJson() const {
  return {
      {"catalog_version", catalog_version}, {"item_id", item_id}, {"currency", currency}, {"price", price}};
}

PurchaseReply PurchaseReply::FromJson(const json& j) {
  FieldReader r(j, "");
  return {ReadAmounts(r.Array("granted"), "granted"), ReadBalanceMap(r.Object("balances"), "balances")};
}
json PurchaseReply::ToJson() const {
  return {{"granted", AmountsJson(granted)}, {"balances", json(balances)}};
}

StatisticsRequest StatisticsRequest::FromJson(const json& j) {
  FieldReader r(j, "");
  const json& array = r.Array("statistics");
  StatisticsRequest m;
  for (size_t i = 0; i < array.size(); ++i) {
    FieldReader e(array[i], Index("statistics", i));
    // The range is symmetric, so -2147483647 passes while -2147483648, although it fits a 32-bit
    // int, is refused.
    m.statistics.push_back({e.String("name"), e.Integer("value", -kMaxAmount, kMaxAmount)});
  }
  return m;
}
json StatisticsRequest::ToJson() const {
  json array = json::array();
  for (const auto& s : statistics) array.push_back({{"name", s.name}, {"value", s.value}});
  return {{"statistics", array}};
}

LeaderboardReply LeaderboardReply::FromJson(const json& j) {
  FieldReader r(j, "");
  const json& array = r.Array("entries");
  LeaderboardReply m;
  for (size_t i = 0; i < array.size(); ++i) {
    FieldReader e(array[i], Index("entries", i));
    m.entries.push_back({e.Integer("position", 0, INT64_MAX), e.String("player_id"), e.String("display_name"),
                         e.Integer("value", INT64_MIN, INT64_MAX)});
  }
  return m;
}
json LeaderboardReply::ToJson() const {
  json array = json::array();
  for (const auto& e : entries) {
    array.push_back({{"position", e.position},
                     {"player_id", e.player_id},
                     {"display_name", e.display_name},
                     {"value", e.value}});
  }
  return {{"entries", array}};
}

CurrencyList CurrencyList::FromJson(const json& j) {
  // The body is an array, which FieldReader's constructor would refuse, so the type is tested here
  // and the elements get paths such as "[2].code".
  if (!j.is_array()) throw FieldError("", "must be an array of {\"code\", \"initial\"}");
  CurrencyList m;
  for (size_t i = 0; i < j.size(); ++i) {
    FieldReader e(j[i], Index("", i));
    m.currencies.push_back({e.String("code"), e.Integer("initial", 0, kMaxAmount)});
  }
  // This second pass starts once every entry has been read, so a missing member in the last entry
  // is reported before a bad code in the first.
  std::set<std::string> seen;
  for (size_t i = 0; i < m.currencies.size(); ++i) {
    const std::string& code = m.currencies[i].code;
    if (!IsValidCurrencyCode(code))
      throw FieldError(Index("", i) + ".code", "must be 1 to 16 of A-Z, 0-9 and _");
    if (!seen.insert(code).second)
      throw FieldError(Index("", i) + ".code", fmt::format("repeats '{}'", code));
  }
  return m;
}
json CurrencyList::ToJson() const {
  json array = json::array();
  for (const auto& c : currencies) array.push_back({{"code", c.code}, {"initial", c.initial}});
  return array;
}

// Decodes one code point per round and returns false at the first malformed sequence. Empty text
// is valid, and so is a zero byte, since the length comes from size().
bool IsValidUtf8(const std::string& text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07;
    } else {
      // A continuation byte (0x80 to 0xBF) in leading position, or a byte from 0xF8 up, starts no
      // sequence.
      return false;
    }
    // i + extra is the index of the last byte needed, so it must stay below n. A lone 0xC3 at the
    // end of a one-byte text gives 0 + 1 >= 1 and fails before text[i + k] is read.
    if (i + extra >= n) return false;
    for (size_t k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 starts with cp = 3 and ends with (3 << 6) |
      // 0x29 = 0xE9.
      cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // kMinimum is indexed by extra and refuses overlong forms: C0 80 decodes to 0, below 0x80. The
    // other tests refuse values past the last code point and the surrogates, for example ED A0 80,
    // which decodes to 0xD800.
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Lower case is refused, not converted, so codes that pass can be compared byte for byte.
bool IsValidCurrencyCode(const std::string& code) {
  if (code.empty() || code.size() > 16) return false;
  for (char c : code) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

bool IsValidDataKey(const std::string& key) {
  return !key.empty() && key.size() <= kMaxDataKeyBytes && key.find(',') == std::string::npos;
}

}  // namespace backend
