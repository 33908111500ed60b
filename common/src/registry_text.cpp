// The in-memory registry tree and its .reg text codec.
#include "common/registry.h"

#include "common/codepage.h"
#include "registry_names.h"

#include <algorithm>
#include <map>

namespace orvida {

// ---------------------------------------------------------------------------------------------
// Names: UTF-8 validation and case folding

namespace regnames {

// Reads one sequence per step: the lead byte fixes the length and seeds the code point with its
// payload bits, and each continuation byte (10xxxxxx) shifts in six more. Lead bytes 0x80–0xC1 and
// 0xF5–0xFF are rejected at once, which also rules out two-byte overlong forms, so only three- and
// four-byte forms need the range check below. On failure *out may already hold the code points
// decoded before the bad sequence.
bool decodeUtf8(std::string_view text, std::u32string* out)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        uint32_t cp = 0;
        size_t len = 0;
        if (b0 < 0x80) {
            cp = b0;
            len = 1;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            cp = b0 & 0x1F;
            len = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            cp = b0 & 0x0F;
            len = 3;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            cp = b0 & 0x07;
            len = 4;
        } else {
            return false;
        }
        // A sequence cut off at the end of the text fails here instead of reading past it.
        if (i + len > text.size()) {
            return false;
        }
        for (size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            // Examples: E0 80 80 decodes to 0 with length 3 and fails as overlong; ED A0 80 gives
            // 0xD800, a surrogate; F4 90 80 80 gives 0x110000.
            return false;
        }
        if (out) {
            out->push_back(cp);
        }
        i += len;
    }
    return true;
}

// Maps one code point to its upper-case partner for the ranges below and returns anything else
// unchanged. Each range is a fixed offset, for example U+00E9 becomes U+00C9 and U+0430 becomes
// U+0410. Results are always valid scalar values, so appendUtf8 can encode them.
uint32_t foldChar(uint32_t c)
{
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
    }
    // U+00F7 sits among the lower-case letters of this block but has no capital, so it is left
    // alone; the capital of U+00FF lies outside the block, at U+0178.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
        return c - 0x20;
    }
    if (c == 0xFF) {
        return 0x178;
    }
    if (c == 0x131) {
        return 'I'; // dotless i; its neighbour U+0130 is not its capital
    }
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A pairs upper and lower case letters next to each other; the parity
        // of the upper-case letter flips at U+0139 and again at U+014A and U+0179.
        if ((c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
            // Example: U+0101 folds to U+0100, and U+0100 stays as it is.
            return (c & 1) ? c - 1 : c;
        }
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
            // Example: U+013A folds to U+0139, and U+0139 stays.
            return (c & 1) ? c : c - 1;
        }
        // U+0138, U+0149, U+0178 and U+017F fall outside both runs and are returned unchanged.
        return c;
    }
    if (c >= 0x3B1 && c <= 0x3C9) {
        // Each code point from U+03B1 to U+03C9 moves down by 0x20, except U+03C2, which folds to
        // U+03A3 just as U+03C3 does.
        return c == 0x3C2 ? 0x3A3 : c - 0x20;
    }
    if (c == 0x3AC) {
        return 0x386;
    }
    if (c >= 0x3AD && c <= 0x3AF) {
        // U+03AD to U+03AF become U+0388 to U+038A.
        return c - 0x25;
    }
    if (c == 0x3CC) {
        return 0x38C;
    }
    if (c == 0x3CD || c == 0x3CE) {
        // U+03CD and U+03CE become U+038E and U+038F.
        return c - 0x3F;
    }
    if (c >= 0x430 && c <= 0x44F) {
        return c - 0x20;
    }
    if (c >= 0x450 && c <= 0x45F) {
        // U+0450 to U+045F fold to U+0400 to U+040F, 0x50 lower.
        return c - 0x50;
    }
    return c;
}

// Encodes cp as one to four bytes; it expects a scalar value no greater than U+10FFFF, which
// decodeUtf8 and foldChar supply. Example: U+00C9 gives C3 89.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Names compare equal when their folded forms match, so "Software" and "SOFTWARE" both become
// "SOFTWARE". Pure ASCII takes a fast path that upper-cases a–z in a copy without decoding; any
// other text is decoded, folded code point by code point, and re-encoded.
std::string fold(std::string_view name)
{
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(name);
        for (char& c : out) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 0x20);
            }
        }
        return out;
    }
    std::u32string cps;
    if (!decodeUtf8(name, &cps)) {
        // Undecodable text is kept byte for byte, so it only ever matches an identical byte
        // string.
        return std::string(name);
    }
    std::string out;
    out.reserve(name.size());
    for (const uint32_t c : cps) {
        appendUtf8(out, foldChar(c));
    }
    return out;
}

namespace {

bool hasControl(const std::u32string& cps)
{
    // Only C0 controls and DEL count; every code point above 0x7F passes.
    return std::any_of(cps.begin(), cps.end(), [](uint32_t c) { return c < 0x20 || c == 0x7F; });
}

} // namespace

// A key name must be non-empty, within the byte limit, valid UTF-8 of at most 255 code points,
// free of control characters and free of backslashes, since the backslash separates path
// components.
bool validKeyName(std::string_view name)
{
    std::u32string cps;
    return !name.empty() && name.size() <= kRegistryMaxKeyNameBytes && decodeUtf8(name, &cps) &&
           cps.size() <= 255 && !hasControl(cps) && name.find('\\') == std::string_view::npos;
}

// The empty name is allowed: it is the key's default value, written as @ in .reg text.
bool validValueName(std::string_view name)
{
    std::u32string cps;
    return name.size() <= kRegistryMaxValueNameBytes && decodeUtf8(name, &cps) && !hasControl(cps);
}

// Dwords always pass. Text length is measured in UTF-8 bytes against half the data limit: each
// UTF-8 byte becomes at most one two-byte UTF-16 unit, so the hex(1) or hex(2) form stays within
// the limit apart from its two-byte terminator, which the parser also allows. Embedded NUL is
// refused, as the parser refuses it inside text values.
bool validValue(const RegistryValue& value)
{
    switch (value.type) {
    case RegistryType::Dword:
        return true;
    case RegistryType::Binary:
        return value.binary.size() <= kRegistryMaxDataBytes;
    case RegistryType::String:
    case RegistryType::ExpandString:
        return value.text.size() <= kRegistryMaxDataBytes / 2 && decodeUtf8(value.text, nullptr) &&
               value.text.find('\0') == std::string::npos;
    }
    // Reached only for a type outside the listed enumerators.
    return false;
}

// Examples: "\Software\App\" gives {"Software", "App"}; "" and "\" give no parts and true, which
// callers treat as the root; "A\\B" fails on its empty middle part. The parts are views into path,
// so the caller's text must outlive them.
bool splitPath(std::string_view path, std::vector<std::string_view>& parts)
{
    parts.clear();
    if (!path.empty() && path.front() == '\\') {
        path.remove_prefix(1);
    }
    if (!path.empty() && path.back() == '\\') {
        path.remove_suffix(1);
    }
    if (path.empty()) {
        return true;
    }
    size_t start = 0;
    while (true) {
        const size_t end = path.find('\\', start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
        // The depth test runs before the push, so at most kRegistryMaxDepth components are
        // accepted.
        if (!validKeyName(part) || parts.size() >= kRegistryMaxDepth) {
            return false;
        }
        parts.push_back(part);
        if (end == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

} // namespace regnames

using regnames::fold;

// ---------------------------------------------------------------------------------------------
// RegistryValue

RegistryValue RegistryValue::fromDword(uint32_t number)
{
    // Only the member that matches type is filled; the other members keep their defaults.
    RegistryValue v;
    v.type = RegistryType::Dword;
    v.dword = number;
    return v;
}

RegistryValue RegistryValue::fromString(std::string utf8)
{
    RegistryValue v;
    v.type = RegistryType::String;
    v.text = std::move(utf8);
    return v;
}

RegistryValue RegistryValue::fromExpandString(std::string utf8)
{
    RegistryValue v;
    v.type = RegistryType::ExpandString;
    v.text = std::move(utf8);
    return v;
}

RegistryValue RegistryValue::fromBinary(std::vector<uint8_t> bytes)
{
    RegistryValue v;
    v.type = RegistryType::Binary;
    v.binary = std::move(bytes);
    return v;
}

const char* registryStatusText(RegistryStatus status)
{
    switch (status) {
    case RegistryStatus::Ok: return "ok";
    case RegistryStatus::NotFound: return "not found";
    case RegistryStatus::InvalidName: return "invalid key or value name";
    case RegistryStatus::InvalidValue: return "invalid value data";
    case RegistryStatus::ReadOnly: return "part of the read-only system registry";
    case RegistryStatus::TooLarge: return "registry file too large";
    case RegistryStatus::IoError: return "registry file cannot be read or written";
    }
    // Reached only for a status outside the enumerators, which the switch has no case for.
    return "unknown";
}

// ---------------------------------------------------------------------------------------------
// RegistryTree

struct RegistryTree::Node {
    // The spelling used when the key was first created; listing and serialising use it, while
    // lookups go through the folded map key.
    std::string name;
    std::map<std::string, std::unique_ptr<Node>> children;            // by folded name
    // Each entry pairs the value's own spelling with its data, so lookups ignore case while output
    // keeps the stored name.
    std::map<std::string, std::pair<std::string, RegistryValue>> values; // by folded name

    // Copies the values and clones every child subtree recursively, so the copy shares no nodes
    // with the original. Recursion depth follows key depth, which splitPath bounds for keys made
    // through it.
    std::unique_ptr<Node> clone() const
    {
        auto copy = std::make_unique<Node>();
        copy->name = name;
        copy->values = values;
        for (const auto& [key, child] : children) {
            copy->children.emplace(key, child->clone());
        }
        return copy;
    }
};

namespace {

using Node = RegistryTree::Node;

// An invalid path yields null just like a missing key, so callers cannot tell the two apart; an
// empty path or "\" returns root itself.
const Node* findNode(const Node* root, std::string_view path)
{
    std::vector<std::string_view> parts;
    if (!regnames::splitPath(path, parts)) {
        return nullptr;
    }
    const Node* node = root;
    for (const std::string_view part : parts) {
        const auto it = node->children.find(fold(part));
        if (it == node->children.end()) {
            return nullptr;
        }
        node = it->second.get();
    }
    return node;
}

// Creates missing levels of `parts`; the returned node is never null.
Node* makeNode(Node* root, const std::vector<std::string_view>& parts)
{
    Node* node = root;
    for (const std::string_view part : parts) {
        // operator[] inserts an empty slot for an unseen folded name, which is filled here; an
        // existing child keeps its first spelling, so creating "APP" after "App" reaches the same
        // node, still named "App".
        auto& slot = node->children[fold(part)];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->name = std::string(part);
        }
        node = slot.get();
    }
    return node;
}

} // namespace

// The root always exists: every constructor and assignment leaves m_root non-null, and the methods
// dereference it without checking.
RegistryTree::RegistryTree() : m_root(std::make_unique<Node>()) {}
RegistryTree::~RegistryTree() = default;
// Copying clones the whole tree, so later changes to either tree do not reach the other.
RegistryTree::RegistryTree(const RegistryTree& other) : m_root(other.m_root->clone()) {}
RegistryTree& RegistryTree::operator=(const RegistryTree& other)
{
    if (this != &other) {
        m_root = other.m_root->clone();
    }
    return *this;
}
RegistryTree::RegistryTree(RegistryTree&& other) noexcept : m_root(std::move(other.m_root))
{
    // The moved-from tree gets a fresh empty root so it stays usable and keeps the non-null
    // invariant.
    other.m_root = std::make_unique<Node>();
}
RegistryTree& RegistryTree::operator=(RegistryTree&& other) noexcept
{
    // The swap hands this tree's old contents to other instead of freeing them here; they go when
    // other is destroyed or reassigned.
    std::swap(m_root, other.m_root);
    return *this;
}

// A tree holding only an empty key is not empty, since that key is a child of the root.
bool RegistryTree::empty() const { return m_root->children.empty() && m_root->values.empty(); }

bool RegistryTree::keyExists(std::string_view path) const { return findNode(m_root.get(), path) != nullptr; }

// The returned pointer points into the node's map; it survives other insertions but not deletion
// of that value or of a key above it, nor replacement of the tree by parse or assignment.
const RegistryValue* RegistryTree::value(std::string_view path, std::string_view name) const
{
    const Node* node = findNode(m_root.get(), path);
    if (!node) {
        return nullptr;
    }
    const auto it = node->values.find(fold(name));
    return it == node->values.end() ? nullptr : &it->second.second;
}

// Names come back in std::map order of their folded forms, but in their stored spelling. A missing
// or invalid path gives an empty list, the same as a key without subkeys.
std::vector<std::string> RegistryTree::subkeys(std::string_view path) const
{
    std::vector<std::string> names;
    if (const Node* node = findNode(m_root.get(), path)) {
        for (const auto& [key, child] : node->children) {
            names.push_back(child->name);
        }
    }
    return names;
}

// Same ordering as subkeys; each element is a copy of the stored spelling and value.
std::vector<std::pair<std::string, RegistryValue>> RegistryTree::values(std::string_view path) const
{
    std::vector<std::pair<std::string, RegistryValue>> out;
    if (const Node* node = findNode(m_root.get(), path)) {
        for (const auto& [key, entry] : node->values) {
            out.push_back(entry);
        }
    }
    return out;
}

// Levels that already exist are left as they are, so creating an existing key returns Ok and
// changes nothing.
RegistryStatus RegistryTree::createKey(std::string_view path)
{
    std::vector<std::string_view> parts;
    if (!regnames::splitPath(path, parts)) {
        return RegistryStatus::InvalidName;
    }
    makeNode(m_root.get(), parts);
    return RegistryStatus::Ok;
}

// Names and value are checked before makeNode runs, so a rejected call creates no keys; on success
// any missing keys along the path are created.
RegistryStatus RegistryTree::setValue(std::string_view path, std::string_view name, RegistryValue value)
{
    std::vector<std::string_view> parts;
    if (!regnames::splitPath(path, parts) || !regnames::validValueName(name)) {
        return RegistryStatus::InvalidName;
    }
    if (!regnames::validValue(value)) {
        return RegistryStatus::InvalidValue;
    }
    Node* node = makeNode(m_root.get(), parts);
    auto& entry = node->values[fold(name)];
    // The default value's spelling is empty in every case, so for it this assignment is repeated
    // harmlessly.
    if (entry.first.empty()) {
        entry.first = std::string(name); // a new value keeps the caller's spelling; an old one its own
    }
    entry.second = std::move(value);
    return RegistryStatus::Ok;
}

// Names are checked first so a malformed request reports InvalidName rather than NotFound. The key
// itself remains when its last value is deleted.
RegistryStatus RegistryTree::deleteValue(std::string_view path, std::string_view name)
{
    std::vector<std::string_view> parts;
    if (!regnames::splitPath(path, parts) || !regnames::validValueName(name)) {
        return RegistryStatus::InvalidName;
    }
    // findNode serves the const readers too, so its result is cast back to mutable; the node
    // belongs to this tree's own m_root.
    Node* node = const_cast<Node*>(findNode(m_root.get(), path));
    if (!node || node->values.erase(fold(name)) == 0) {
        return RegistryStatus::NotFound;
    }
    return RegistryStatus::Ok;
}

RegistryStatus RegistryTree::deleteKey(std::string_view path)
{
    std::vector<std::string_view> parts;
    if (!regnames::splitPath(path, parts)) {
        return RegistryStatus::InvalidName;
    }
    // An empty path names the root: all keys and values go, and NotFound reports that the tree was
    // already empty.
    if (parts.empty()) {
        const bool had = !empty();
        m_root = std::make_unique<Node>();
        return had ? RegistryStatus::Ok : RegistryStatus::NotFound;
    }
    Node* parent = m_root.get();
    // Walks to the parent of the last component; a missing level means the key cannot exist.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const auto it = parent->children.find(fold(parts[i]));
        if (it == parent->children.end()) {
            return RegistryStatus::NotFound;
        }
        parent = it->second.get();
    }
    // Erasing the child's unique_ptr frees its whole subtree.
    return parent->children.erase(fold(parts.back())) ? RegistryStatus::Ok : RegistryStatus::NotFound;
}

// ---------------------------------------------------------------------------------------------
// Serialising

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRoot = "HKEY_CURRENT_USER";

// Only backslash and double quote are escaped, the same two escapes quoted() in the parser
// accepts; control characters must not reach here, which needsHexForm ensures for text and
// validValueName for names.
void appendQuoted(std::string& out, std::string_view text)
{
    out.push_back('"');
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    out.push_back('"');
}

// Hex bytes as registry exports lay them out: comma-separated, a continuation every 25 bytes.
void appendHex(std::string& out, const uint8_t* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < size; ++i) {
        if (i > 0) {
            // Example: 30 bytes give 25 on the first line, then ",\", a line break and two spaces,
            // then the other 5; the parser's hexBytes joins these lines again.
            out += (i % 25 == 0) ? ",\\\n  " : ",";
        }
        // Each byte is two lower-case digits, high nibble first.
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
}

// Each UTF-16 unit is written low byte first, followed by a two-byte zero terminator; "A" becomes
// 41 00 00 00.
std::vector<uint8_t> utf16leWithNul(std::string_view utf8)
{
    const std::u16string units = codepage::utf8ToUtf16(utf8);
    std::vector<uint8_t> bytes;
    bytes.reserve(units.size() * 2 + 2);
    for (const char16_t u : units) {
        bytes.push_back(static_cast<uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

bool needsHexForm(std::string_view text)
{
    // Tests exactly the characters quoted() refuses, so text that needs hex is never written in
    // quotes.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// Writes one name=data line; the empty name is written as @.
void appendValue(std::string& out, const std::string& name, const RegistryValue& value)
{
    if (name.empty()) {
        out.push_back('@');
    } else {
        appendQuoted(out, name);
    }
    out.push_back('=');
    switch (value.type) {
    case RegistryType::Dword: {
        // "dword:" plus eight digits plus the terminator needs 15 bytes, so 16 fits. Example: 255
        // is written as dword:000000ff.
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", value.dword);
        out += buf;
        break;
    }
    case RegistryType::Binary:
        // Bare "hex:" reads back as kind 3, binary data.
        out += "hex:";
        appendHex(out, value.binary.data(), value.binary.size());
        break;
    case RegistryType::String:
        if (!needsHexForm(value.text)) {
            appendQuoted(out, value.text);
            break;
        }
        // A line break or other control character cannot stand inside quotes.
        out += "hex(1):";
        {
            const auto bytes = utf16leWithNul(value.text);
            appendHex(out, bytes.data(), bytes.size());
        }
        break;
    case RegistryType::ExpandString: {
        // Expandable text is always written as hex(2), because quoted text reads back as a plain
        // String.
        out += "hex(2):";
        const auto bytes = utf16leWithNul(value.text);
        appendHex(out, bytes.data(), bytes.size());
        break;
    }
    }
    out.push_back('\n');
}

// Writes a [key] section for every key with values and for every leaf; the parser creates
// the keys in between, so they need no lines of their own. This also keeps the text no larger
// than what was read (a deep key is not spelt out once per level), and `path` is one growing
// buffer, so a deep tree costs linear time.
void appendNode(std::string& out, const Node& node, std::string& path, bool isRoot)
{
    // The root gets a [HKEY_CURRENT_USER] section only when it holds values, so an empty tree
    // serialises to the header alone.
    if (!node.values.empty() || (!isRoot && node.children.empty())) {
        out += '[';
        out += kRoot;
        out += path;
        out += "]\n";
        for (const auto& [key, entry] : node.values) {
            appendValue(out, entry.first, entry.second);
        }
        out.push_back('\n');
    }
    // Children come in folded-name order. After each recursion path is cut back to its old length,
    // e.g. "\Software" grows to "\Software\App" and returns to "\Software".
    for (const auto& [key, child] : node.children) {
        const size_t length = path.size();
        path += '\\';
        path += child->name;
        appendNode(out, *child, path, false);
        path.resize(length);
    }
}

} // namespace

std::string RegistryTree::serialize() const
{
    // The header and a blank line come first; parse checks for this header before reading
    // sections.
    std::string out(kHeader);
    out += "\n\n";
    std::string path;
    appendNode(out, *m_root, path, true);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Parsing

namespace {

// A single pass over the text: m_pos is the read offset, m_line counts lines consumed including
// continuation lines, and m_error keeps the last failure message. Values go straight into the
// nodes passed in, so a failed run leaves a partly filled tree behind.
class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    bool run(Node& root)
    {
        // A UTF-8 byte-order mark before the header is skipped.
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF") {
            m_text.remove_prefix(3);
        }
        std::string_view line;
        if (!nextLine(line) || trimRight(line) != kHeader) {
            return fail("the file does not start with \"" + std::string(kHeader) + "\"");
        }
        // current stays null until the first [key] line, so a value before it fails.
        Node* current = nullptr;
        while (nextLine(line)) {
            line = trimRight(line);
            // Only the first character decides the line kind and nothing is trimmed on the left,
            // so an indented line fails as unexpected text. The right trim makes CRLF files read
            // like LF ones.
            if (line.empty() || line.front() == ';') {
                continue;
            }
            if (line.front() == '[') {
                current = section(root, line);
                if (!current) {
                    return false;
                }
            } else if (line.front() == '"' || line.front() == '@') {
                if (!current) {
                    return fail("a value stands before the first [key] line");
                }
                if (!valueLine(*current, line)) {
                    return false;
                }
            } else {
                return fail("unexpected text");
            }
        }
        return true;
    }

    const std::string& error() const { return m_error; }

private:
    // A final line without a newline is still returned; text ending in a newline yields no extra
    // empty line because m_pos then equals the size.
    bool nextLine(std::string_view& line)
    {
        if (m_pos >= m_text.size()) {
            return false;
        }
        const size_t end = m_text.find('\n', m_pos);
        const size_t stop = end == std::string_view::npos ? m_text.size() : end;
        line = m_text.substr(m_pos, stop - m_pos);
        m_pos = end == std::string_view::npos ? m_text.size() : end + 1;
        ++m_line;
        return true;
    }

    static std::string_view trimRight(std::string_view s)
    {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
            s.remove_suffix(1);
        }
        return s;
    }

    static std::string_view trimLeft(std::string_view s)
    {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
            s.remove_prefix(1);
        }
        return s;
    }

    // Always returns false so callers can write return fail(...); the line number is that of the
    // last line read.
    bool fail(std::string what)
    {
        m_error = "line " + std::to_string(m_line) + ": " + what;
        return false;
    }

    // Example: "[HKEY_CURRENT_USER\Software\App]" gives the path "Software\App", and
    // "[HKEY_CURRENT_USER]" alone gives no parts and so the root itself. "[HKEY_CURRENT_USERX]"
    // fails the check on the character after the prefix.
    Node* section(Node& root, std::string_view line)
    {
        if (line.size() < 2 || line.back() != ']') {
            fail("a [key] line does not end with \"]\"");
            return nullptr;
        }
        std::string_view path = line.substr(1, line.size() - 2);
        if (path.substr(0, kRoot.size()) != kRoot ||
            (path.size() > kRoot.size() && path[kRoot.size()] != '\\')) {
            fail("only keys under " + std::string(kRoot) + " are supported");
            return nullptr;
        }
        path.remove_prefix(kRoot.size());
        if (!path.empty()) {
            path.remove_prefix(1);
        }
        std::vector<std::string_view> parts;
        // splitPath would quietly drop a trailing backslash, so it is refused here first.
        if ((!path.empty() && path.back() == '\\') || !regnames::splitPath(path, parts)) {
            fail("invalid key path");
            return nullptr;
        }
        // The keys of a section are created even when no value follows, so empty leaf keys survive
        // a round trip through serialize.
        return makeNode(&root, parts);
    }

    // Reads a quoted text starting at s[0] == '"'; advances s past the closing quote.
    bool quoted(std::string_view& s, std::string& out)
    {
        // Example: the quoted text "a\\b" yields a\b. On failure s is not advanced.
        size_t i = 1;
        out.clear();
        while (i < s.size()) {
            const char c = s[i];
            if (c == '"') {
                s.remove_prefix(i + 1);
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                return fail("control character inside quotes");
            }
            if (c == '\\') {
                if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) {
                    return fail("unknown escape inside quotes (only \\\\ and \\\" are allowed)");
                }
                ++i;
            }
            out.push_back(s[i]);
            ++i;
        }
        return fail("missing closing quote");
    }

    bool hexBytes(std::string_view s, std::vector<uint8_t>& out)
    {
        // Gather continuation lines: a line of hex data ending in "\" goes on in the next line.
        std::string joined;
        std::string_view data = s;
        // A line ending in a backslash continues; the next line is trimmed on both sides before it
        // is appended.
        while (!data.empty() && data.back() == '\\') {
            joined.append(data.substr(0, data.size() - 1));
            std::string_view next;
            if (!nextLine(next)) {
                return fail("hex data continues past the end of the file");
            }
            data = trimLeft(trimRight(next));
            // Written compactly a byte takes three characters, "xx,", so this caps the joined text
            // while it grows instead of after the whole value is read.
            if (joined.size() > 3 * kRegistryMaxDataBytes + 16) {
                return fail("value data is too large");
            }
        }
        joined.append(data);
        out.clear();
        size_t i = 0;
        // Spaces and tabs may surround bytes and commas; empty data such as "hex:" yields zero
        // bytes because the loop does not run.
        while (i < joined.size()) {
            i = skipSpaces(joined, i);
            if (i + 2 > joined.size() || !isHex(joined[i]) || !isHex(joined[i + 1])) {
                return fail("bad hex byte");
            }
            out.push_back(static_cast<uint8_t>(hexValue(joined[i]) * 16 + hexValue(joined[i + 1])));
            // Two bytes above the data limit are allowed for the terminator that hex(1) and hex(2)
            // text carries; validValue checks the final value again.
            if (out.size() > kRegistryMaxDataBytes + 2) {
                return fail("value data is too large");
            }
            i = skipSpaces(joined, i + 2);
            if (i == joined.size()) {
                break;
            }
            if (joined[i] != ',') {
                return fail("hex bytes must be separated by commas");
            }
            ++i;
            if (skipSpaces(joined, i) == joined.size()) {
                return fail("trailing comma in hex data");
            }
        }
        return true;
    }

    static size_t skipSpaces(const std::string& s, size_t i)
    {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) {
            ++i;
        }
        return i;
    }
    static bool isHex(char c)
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    static int hexValue(char c)
    {
        // Called only after isHex; c | 0x20 turns 'A'–'F' into 'a'–'f', so 'B' gives 11.
        return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    }

    // Bytes pair up low byte first; one trailing zero unit is dropped as the terminator, and an
    // empty byte list gives empty text.
    bool utf16Text(const std::vector<uint8_t>& bytes, std::string& out)
    {
        if (bytes.size() % 2 != 0) {
            return fail("UTF-16 text of odd length");
        }
        std::u16string units;
        units.reserve(bytes.size() / 2);
        for (size_t i = 0; i < bytes.size(); i += 2) {
            units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
        }
        if (!units.empty() && units.back() == 0) {
            units.pop_back();
        }
        // Any further NUL is refused, matching validValue, which also refuses NUL in text.
        if (units.find(char16_t(0)) != std::u16string::npos) {
            return fail("NUL inside a text value");
        }
        bool errors = false;
        out = codepage::utf16ToUtf8(units, &errors);
        if (errors) {
            return fail("unpaired surrogate in a text value");
        }
        return true;
    }

    // The grammar is name, "=", data, with no spaces allowed around "="; the line was already
    // trimmed on the right, so trailing blanks after the data are accepted.
    bool valueLine(Node& node, std::string_view line)
    {
        std::string name;
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else if (!quoted(line, name)) {
            return false;
        }
        // quoted() already refuses control characters, so here the byte limit and UTF-8 validity
        // are what can fail; the empty @ name passes.
        if (!regnames::validValueName(name)) {
            return fail("invalid value name");
        }
        if (line.empty() || line.front() != '=') {
            return fail("\"=\" expected after the value name");
        }
        line.remove_prefix(1);
        RegistryValue value;
        if (!line.empty() && line.front() == '"') {
            value.type = RegistryType::String;
            if (!quoted(line, value.text)) {
                return false;
            }
            if (!line.empty()) {
                return fail("text after the closing quote");
            }
        } else if (line.substr(0, 6) == "dword:") {
            const std::string_view digits = line.substr(6);
            // At most eight digits keep the number within 32 bits, so the loop below cannot
            // overflow; e.g. "ff" gives 255.
            if (digits.empty() || digits.size() > 8 ||
                !std::all_of(digits.begin(), digits.end(), isHex)) {
                return fail("dword needs 1 to 8 hex digits");
            }
            value.type = RegistryType::Dword;
            for (const char c : digits) {
                value.dword = value.dword * 16 + static_cast<uint32_t>(hexValue(c));
            }
        } else if (line.substr(0, 3) == "hex") {
            line.remove_prefix(3);
            // Bare "hex:" means kind 3, binary data.
            unsigned kind = 3;
            if (!line.empty() && line.front() == '(') {
                const size_t close = line.find(')');
                // A missing ")" gives an empty kind, which is refused below before close is used.
                const std::string_view k = close == std::string_view::npos ? "" : line.substr(1, close - 1);
                // Kinds 1 and 2 become text, 4 a dword and 3 binary; any other kind is refused.
                if (k == "1" || k == "2" || k == "3" || k == "4") {
                    kind = static_cast<unsigned>(k[0] - '0');
                } else {
                    return fail("unsupported value type hex(" + std::string(k.substr(0, 8)) + ")");
                }
                line.remove_prefix(close + 1);
            }
            if (line.empty() || line.front() != ':') {
                return fail("\":\" expected after hex");
            }
            line.remove_prefix(1);
            std::vector<uint8_t> bytes;
            if (!hexBytes(line, bytes)) {
                return false;
            }
            switch (kind) {
            case 1:
            case 2:
                value.type = kind == 1 ? RegistryType::String : RegistryType::ExpandString;
                if (!utf16Text(bytes, value.text)) {
                    return false;
                }
                break;
            case 4:
                if (bytes.size() != 4) {
                    return fail("hex(4) needs exactly 4 bytes");
                }
                value.type = RegistryType::Dword;
                // Little-endian order: bytes 78 56 34 12 give 0x12345678.
                value.dword = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                              (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
                break;
            default:
                value.type = RegistryType::Binary;
                value.binary = std::move(bytes);
                break;
            }
        } else {
            return fail("unknown value data");
        }
        // The same check setValue applies, so a parsed tree holds only values setValue would
        // accept; text over the size limit fails here.
        if (!regnames::validValue(value)) {
            return fail("invalid value data");
        }
        // Unlike setValue, the later line's spelling also replaces the earlier one.
        auto& entry = node.values[fold(name)];
        entry.first = name; // a repeated name: the later line wins, as on import
        entry.second = std::move(value);
        return true;
    }

    std::string_view m_text;
    size_t m_pos = 0;
    size_t m_line = 0;
    std::string m_error;
};

} // namespace

// The size limit is checked before any parsing. The text goes into a fresh root that replaces the
// current tree only on success, so a failed parse leaves this tree untouched; *error is written
// only when a pointer is given.
bool RegistryTree::parse(std::string_view text, std::string* error)
{
    if (text.size() > kRegistryMaxFileBytes) {
        if (error) {
            *error = "the file is larger than " + std::to_string(kRegistryMaxFileBytes) + " bytes";
        }
        return false;
    }
    auto root = std::make_unique<Node>();
    Parser parser(text);
    if (!parser.run(*root)) {
        if (error) {
            *error = parser.error();
        }
        return false;
    }
    m_root = std::move(root);
    return true;
}

} // namespace orvida
