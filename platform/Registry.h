// Our emulation of the Windows registry: the hives HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, each one readable
// text file under $XDG_CONFIG_HOME/corvane-registry/. Key names are compared without regard to case and keep the
// case they were created with; values are typed (string, DWORD, binary) and kept in insertion order; subkeys are
// listed in sorted order. Every write takes a file lock, re-reads the hive, applies the change and rewrites the
// file atomically, so the writer, the reader and the camera programs can share keys without losing updates.
//
// Key paths are backslash-separated; leading and trailing backslashes are ignored. Names and string values are
// engine text (Windows-1252).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class RegRoot { CurrentUser, LocalMachine };
enum class RegType { String, DWord, Binary };

struct RegValue {
    std::string name;
    RegType type = RegType::String;
    std::string data;        // String: the text; Binary: the bytes
    std::uint32_t dword = 0; // DWord
};

// The registry wrapper's own error (wrong value type, a write to no open key, a hive that cannot be written).
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Registry {
public:
    // The hive of `root` in the current environment's configuration folder.
    explicit Registry(RegRoot root);
    // A hive kept in the given file (tests, tools).
    explicit Registry(std::string hiveFile);
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    static std::string hiveFile(RegRoot root);
    const std::string &file() const { return file_; }

    bool keyExists(std::string_view key);
    // Creates the key and every missing key above it; true when it exists afterwards.
    bool createKey(std::string_view key);
    // Removes the key with all its subkeys and values; false when there was no such key.
    bool deleteKey(std::string_view key);
    // Names of the direct subkeys, sorted without regard to case; empty when the key does not exist.
    std::vector<std::string> subKeyNames(std::string_view key);
    // Names of the key's values in the order they were first written.
    std::vector<std::string> valueNames(std::string_view key);

    std::optional<RegValue> readValue(std::string_view key, std::string_view name);
    bool valueExists(std::string_view key, std::string_view name) { return readValue(key, name).has_value(); }

    // Writes create the key when missing. A rewrite of an existing value keeps its place (and takes the new type).
    void writeString(std::string_view key, std::string_view name, std::string_view value);
    void writeDword(std::string_view key, std::string_view name, std::uint32_t value);
    void writeBinary(std::string_view key, std::string_view name, std::string_view bytes);
    // False when the value did not exist.
    bool deleteValue(std::string_view key, std::string_view name);

private:
    struct Impl;
    std::string file_;
    std::unique_ptr<Impl> impl_;
};

// The class library's registry wrapper: a root, one open key at a time, and reads and writes on it.
class RegKey {
public:
    explicit RegKey(RegRoot root = RegRoot::CurrentUser);

    // Opens `path`: from the root when it begins with "\" or no key is open, else below the open key.
    // With canCreate a missing key is created. False when the key does not exist and may not be created.
    bool openKey(std::string_view path, bool canCreate);
    void closeKey() { current_.reset(); }
    bool isOpen() const { return current_.has_value(); }
    const std::string &currentPath() const;

    bool keyExists(std::string_view path);
    bool deleteKey(std::string_view path);
    std::vector<std::string> getKeyNames();
    std::vector<std::string> getValueNames();
    bool valueExists(std::string_view name);
    bool deleteValue(std::string_view name);

    // Empty when the value is absent; RegistryError "Invalid data type for 'name'" when it is not a string.
    std::string readString(std::string_view name);
    // RegistryError when the value is absent ("Failed to get data for 'name'") or not a DWORD.
    std::int32_t readInteger(std::string_view name);
    bool readBool(std::string_view name) { return readInteger(name) != 0; }
    std::string readBinary(std::string_view name);
    // RegistryError "Failed to set data for 'name'" when no key is open.
    void writeString(std::string_view name, std::string_view value);
    void writeInteger(std::string_view name, std::int32_t value);
    void writeBool(std::string_view name, bool value) { writeInteger(name, value ? 1 : 0); }
    void writeBinary(std::string_view name, std::string_view bytes);

    Registry &registry() { return *registry_; }

private:
    std::string resolve(std::string_view path) const;
    std::shared_ptr<Registry> registry_;
    std::optional<std::string> current_;
};

} // namespace plat
