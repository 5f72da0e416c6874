/*
 * Hashes a decoded JSON value recursively, so that values that compare equal also hash alike.
 */
#include "src/domain/models/json_fields.h"

namespace tovak {

std::size_t valueHash(const nlohmann::json& value) {
  // Decoded values nest at most kMaxJsonNesting deep (json_nesting.h), which
  // bounds this recursion.
  switch (value.type()) {
    case nlohmann::json::value_t::boolean:
      return ::qHash(value.get<bool>());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      // Going through double gives 5 and 5.0 one hash; huge integers that round to the same double
      // merely collide.
      return valueHash(value.get<double>());
    case nlohmann::json::value_t::string: {
      const std::string& text = value.get_ref<const std::string&>();
      return qHashBits(text.data(), text.size());
    }
    case nlohmann::json::value_t::array: {
      // Different seeds keep [] at 1 and {} at 2.
      std::size_t hash = 1;
      for (const nlohmann::json& element : value) hash = hash * 31 + valueHash(element);
      return hash;
    }
    case nlohmann::json::value_t::object: {
      std::size_t hash = 2;
      // Keys are iterated in sorted order, so the order they had in the text does not affect the
      // hash.
      for (auto it = value.begin(); it != value.end(); ++it)
        hash = hash * 31 + (qHashBits(it.key().data(), it.key().size()) ^ valueHash(*it));
      return hash;
    }
    default:
      return 0;
  }
}

}  // namespace tovak
