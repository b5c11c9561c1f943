#pragma once
// StorageError: why a store refused or failed an operation, in the store's own terms. The service maps each
// kind to its HTTP answer; the text explains the case to a reader.

#include "backend/storage/Result.h"

#include <string>

namespace backend {

enum class StorageFailure {
  AccountNotFound,    // no account has this custom id or player id
  SessionUnknown,     // no session has this ticket hash
  SessionExpired,     // the session exists but has run out
  NameTaken,          // another player holds this display name key
  UnknownCurrency,    // the currency is not defined
  InsufficientFunds,  // the balance would drop below 0
  BalanceLimit,       // the balance would rise above kMaxAmount
  CatalogNotFound,    // no catalogue has this version
  ItemNotFound,       // the catalogue has no such item
  PriceMismatch,      // the item does not cost this amount in this currency
  GrantTooLarge,      // one grant above the largest the title allows
  GrantLimitReached,  // the grant would pass the total the title allows per window
  Failed,             // the store itself failed (I/O, corruption); logged where it happened
};

struct StorageError {
  StorageFailure failure = StorageFailure::Failed;
  std::string message;
};

template <typename T>
using StorageResult = Result<T, StorageError>;

}  // namespace backend
