// Reading the game's JSON texts (scene files, scripts) and naming what is in them in messages.

#include "platform/json/json_text.hpp"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace gy {

using nlohmann::json;

std::string inQuotes(std::string_view s) {
  // A long string (a pasted file, a runaway name) is quoted by its start only.
  constexpr std::size_t kShown = 60;
  if (s.size() > kShown)
    return "\"" + std::string(s.substr(0, kShown)) + "...\" (" + std::to_string(s.size()) +
           " characters)";
  return "\"" + std::string(s) + "\"";
}

const char* jsonKindName(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "a number";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "a list";
    case json::value_t::object:
      return "an object";
    default:
      return "a value";
  }
}

namespace {

// One pass over the text (SAX events) that builds the document and refuses nesting beyond a
// depth (printing or walking a deep document would overflow the stack) and a key given twice in
// one object (nlohmann keeps the last one silently), saying where:
// "/nodes/0/children/2/position". It keeps its own stack of open containers, so the pass stays
// linear in the size of the text however long a list grows. The document it builds is the
// caller's only once the whole text has passed.
class JsonChecks {
 public:
  explicit JsonChecks(int maxDepth) : maxDepth_(maxDepth) {}

  bool null() { return scalar(nullptr); }
  bool boolean(bool v) { return scalar(v); }
  bool number_integer(json::number_integer_t v) { return scalar(v); }
  bool number_unsigned(json::number_unsigned_t v) { return scalar(v); }
  bool number_float(json::number_float_t v, const json::string_t&) { return scalar(v); }
  bool string(json::string_t& v) { return scalar(std::move(v)); }
  bool binary(json::binary_t& v) { return scalar(json::binary(std::move(v))); }
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool key(json::string_t& key) {
    if (tooDeep()) return false;
    Frame& f = frames_.back();
    if (!f.keys.insert(key).second && duplicate_.empty()) {
      f.key = key;
      duplicate_ = location();
    }
    f.key = std::move(key);
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  json& document() { return root_; }
  bool parse_error(std::size_t, const std::string&, const json::exception& e) {
    error_ = e.what();
    return false;
  }

  bool tooDeepFound() const { return tooDeep_; }
  const std::string& error() const { return error_; }
  const std::string& duplicate() const { return duplicate_; }

 private:
  struct Frame {
    bool object;
    std::string key;
    std::size_t index;
    std::unordered_set<std::string> keys;
    json* value;  // the container being filled
  };
  // Depth counts the containers around an event, as the parser's own callback depth does.
  bool tooDeep() {
    if (static_cast<long>(frames_.size()) > maxDepth_) tooDeep_ = true;
    return tooDeep_;
  }
  // Where the next value goes: the root, the open array's end, or the open object's key. The
  // containers on the stack stay put: only the innermost one grows.
  json& place(json value) {
    if (frames_.empty()) {
      root_ = std::move(value);
      return root_;
    }
    Frame& f = frames_.back();
    if (!f.object) {
      f.value->push_back(std::move(value));
      return f.value->back();
    }
    json& slot = (*f.value)[f.key];
    slot = std::move(value);
    return slot;
  }
  bool scalar(json value) {
    if (tooDeep()) return false;
    place(std::move(value));
    next();
    return true;
  }
  bool open(bool object) {
    if (tooDeep()) return false;
    json& container = place(object ? json::object() : json::array());
    frames_.push_back({object, {}, 0, {}, &container});
    return true;
  }
  bool close() {
    frames_.pop_back();
    next();
    return true;
  }
  void next() {
    if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
  }
  std::string location() const {
    std::string out;
    for (const Frame& f : frames_)
      out += "/" + (f.object ? f.key : std::to_string(f.index));
    return out;
  }

  int maxDepth_;
  bool tooDeep_ = false;
  std::vector<Frame> frames_;
  json root_;
  std::string error_;
  std::string duplicate_;
};

// "[json.exception.parse_error.101] parse error at line 3, column 7: ..." without the id; a number
// beyond double range (1e400) is an out_of_range error of the parser.
std::string badJson(std::string what) {
  if (const std::size_t close = what.find("] "); close != std::string::npos)
    what.erase(0, close + 2);
  return "bad JSON: " + what;
}

}  // namespace

std::optional<std::string> parseJsonText(std::string_view text, int maxDepth, bool comments,
                                         json& out) {
  JsonChecks checks(maxDepth);
  const bool checked = json::sax_parse(text.begin(), text.end(), &checks,
                                       json::input_format_t::json, /*strict=*/true, comments);
  if (checks.tooDeepFound())
    return "bad JSON: nested more than " + std::to_string(maxDepth) + " levels deep";
  if (!checked) return badJson(checks.error());
  if (!checks.duplicate().empty()) return "the key " + checks.duplicate() + " appears twice";
  out = std::move(checks.document());
  return std::nullopt;
}

}  // namespace gy
