// The SQLite calls of the progress store, for the programs that may never
// record: linked into the tutor and zentrivo-verbs in front of libsqlite3,
// they load the library at the first of them rather than the loader at
// start-up, so a run that records nothing maps none of it. A call the list
// below lacks still resolves to the library itself, loaded at start-up as
// before: slower to start, never wrong (and the on-demand test says so).
//
// Where the library cannot be loaded, opening a database fails with the
// loader's reason as its message, and every other call fails harmlessly.

#include <dlfcn.h>
#include <sqlite3.h>

#include <cstdarg>
#include <string>

#ifndef ZENTRIVO_SQLITE_LIBRARY
#define ZENTRIVO_SQLITE_LIBRARY "libsqlite3.so.0"
#endif

namespace {

struct Calls {
  decltype(&sqlite3_backup_finish) backupFinish;
  decltype(&sqlite3_backup_init) backupInit;
  decltype(&sqlite3_backup_step) backupStep;
  decltype(&sqlite3_bind_int64) bindInt64;
  decltype(&sqlite3_bind_text) bindText;
  decltype(&sqlite3_busy_handler) busyHandler;
  decltype(&sqlite3_close_v2) closeV2;
  decltype(&sqlite3_column_bytes) columnBytes;
  decltype(&sqlite3_column_int64) columnInt64;
  decltype(&sqlite3_column_text) columnText;
  decltype(&sqlite3_column_type) columnType;
  decltype(&sqlite3_db_config) dbConfig;
  decltype(&sqlite3_db_readonly) dbReadonly;
  decltype(&sqlite3_errmsg) errmsg;
  decltype(&sqlite3_exec) exec;
  decltype(&sqlite3_finalize) finalize;
  decltype(&sqlite3_get_autocommit) getAutocommit;
  decltype(&sqlite3_open_v2) openV2;
  decltype(&sqlite3_prepare_v3) prepareV3;
  decltype(&sqlite3_reset) reset;
  decltype(&sqlite3_step) step;
  decltype(&sqlite3_system_errno) systemErrno;
};

struct Library {
  const Calls* calls = nullptr;  // null when it could not be loaded
  std::string failure;           // then why
};

template <typename Function>
bool Find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

Library Load() {
  static Calls calls;
  void* handle = dlopen(ZENTRIVO_SQLITE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return {nullptr, why != nullptr ? why : "cannot load " ZENTRIVO_SQLITE_LIBRARY};
  }
  Calls& c = calls;
  const bool all = Find(handle, "sqlite3_backup_finish", c.backupFinish) &&
                   Find(handle, "sqlite3_backup_init", c.backupInit) &&
                   Find(handle, "sqlite3_backup_step", c.backupStep) &&
                   Find(handle, "sqlite3_bind_int64", c.bindInt64) && Find(handle, "sqlite3_bind_text", c.bindText) &&
                   Find(handle, "sqlite3_busy_handler", c.busyHandler) &&
                   Find(handle, "sqlite3_close_v2", c.closeV2) &&
                   Find(handle, "sqlite3_column_bytes", c.columnBytes) &&
                   Find(handle, "sqlite3_column_int64", c.columnInt64) &&
                   Find(handle, "sqlite3_column_text", c.columnText) &&
                   Find(handle, "sqlite3_column_type", c.columnType) &&
                   Find(handle, "sqlite3_db_config", c.dbConfig) &&
                   Find(handle, "sqlite3_db_readonly", c.dbReadonly) && Find(handle, "sqlite3_errmsg", c.errmsg) &&
                   Find(handle, "sqlite3_exec", c.exec) && Find(handle, "sqlite3_finalize", c.finalize) &&
                   Find(handle, "sqlite3_get_autocommit", c.getAutocommit) &&
                   Find(handle, "sqlite3_open_v2", c.openV2) && Find(handle, "sqlite3_prepare_v3", c.prepareV3) &&
                   Find(handle, "sqlite3_reset", c.reset) && Find(handle, "sqlite3_step", c.step) &&
                   Find(handle, "sqlite3_system_errno", c.systemErrno);
  if (!all) {
    dlclose(handle);
    return {nullptr, ZENTRIVO_SQLITE_LIBRARY " lacks a call the progress store needs"};
  }
  return {&calls, {}};
}

const Library& TheLibrary() {
  static const Library library = Load();
  return library;
}

// The calls, loaded at the first; null where the library could not be.
const Calls* Loaded() { return TheLibrary().calls; }

// A call with a handle, which only an open can have given; without the
// library it answers as for a misused handle rather than crash.
template <auto Member, typename Result, typename... Arguments>
Result Call(Result without, Arguments... arguments) {
  const Calls* calls = Loaded();
  return calls != nullptr ? (calls->*Member)(arguments...) : without;
}

}  // namespace

extern "C" {

int sqlite3_open_v2(const char* filename, sqlite3** db, int flags, const char* vfs) {
  if (const Calls* calls = Loaded()) return calls->openV2(filename, db, flags, vfs);
  // As SQLite does when a file cannot be opened: a handle that tells why,
  // good for nothing but that and closing.
  static char unopened;
  *db = reinterpret_cast<sqlite3*>(&unopened);
  return SQLITE_CANTOPEN;
}

const char* sqlite3_errmsg(sqlite3* db) {
  if (const Calls* calls = Loaded()) return calls->errmsg(db);
  return TheLibrary().failure.c_str();
}

int sqlite3_close_v2(sqlite3* db) {
  const Calls* calls = Loaded();
  return calls != nullptr ? calls->closeV2(db) : SQLITE_OK;
}

int sqlite3_finalize(sqlite3_stmt* statement) {
  // Called on statements never prepared: no reason to load the library.
  if (statement == nullptr) return SQLITE_OK;
  return Call<&Calls::finalize>(SQLITE_MISUSE, statement);
}

int sqlite3_backup_finish(sqlite3_backup* backup) { return Call<&Calls::backupFinish>(SQLITE_MISUSE, backup); }
sqlite3_backup* sqlite3_backup_init(sqlite3* to, const char* toName, sqlite3* from, const char* fromName) {
  return Call<&Calls::backupInit>(static_cast<sqlite3_backup*>(nullptr), to, toName, from, fromName);
}
int sqlite3_backup_step(sqlite3_backup* backup, int pages) {
  return Call<&Calls::backupStep>(SQLITE_MISUSE, backup, pages);
}
int sqlite3_bind_int64(sqlite3_stmt* statement, int index, sqlite3_int64 value) {
  return Call<&Calls::bindInt64>(SQLITE_MISUSE, statement, index, value);
}
int sqlite3_bind_text(sqlite3_stmt* statement, int index, const char* text, int bytes, void (*destructor)(void*)) {
  return Call<&Calls::bindText>(SQLITE_MISUSE, statement, index, text, bytes, destructor);
}
int sqlite3_busy_handler(sqlite3* db, int (*handler)(void*, int), void* argument) {
  return Call<&Calls::busyHandler>(SQLITE_MISUSE, db, handler, argument);
}
int sqlite3_column_bytes(sqlite3_stmt* statement, int column) {
  return Call<&Calls::columnBytes>(0, statement, column);
}
sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* statement, int column) {
  return Call<&Calls::columnInt64>(sqlite3_int64{0}, statement, column);
}
const unsigned char* sqlite3_column_text(sqlite3_stmt* statement, int column) {
  return Call<&Calls::columnText>(static_cast<const unsigned char*>(nullptr), statement, column);
}
int sqlite3_column_type(sqlite3_stmt* statement, int column) {
  return Call<&Calls::columnType>(SQLITE_NULL, statement, column);
}

// The options are passed on by their kind: a name, the lookaside buffer,
// or (every other option) an int and where to put the setting.
int sqlite3_db_config(sqlite3* db, int option, ...) {
  const Calls* calls = Loaded();
  if (calls == nullptr) return SQLITE_MISUSE;
  va_list arguments;
  va_start(arguments, option);
  int rc = SQLITE_OK;
  if (option == SQLITE_DBCONFIG_MAINDBNAME) {
    rc = calls->dbConfig(db, option, va_arg(arguments, const char*));
  } else if (option == SQLITE_DBCONFIG_LOOKASIDE) {
    void* buffer = va_arg(arguments, void*);
    const int size = va_arg(arguments, int);
    const int count = va_arg(arguments, int);
    rc = calls->dbConfig(db, option, buffer, size, count);
  } else {
    const int value = va_arg(arguments, int);
    int* setting = va_arg(arguments, int*);
    rc = calls->dbConfig(db, option, value, setting);
  }
  va_end(arguments);
  return rc;
}

int sqlite3_db_readonly(sqlite3* db, const char* name) { return Call<&Calls::dbReadonly>(-1, db, name); }
int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* argument,
                 char** error) {
  return Call<&Calls::exec>(SQLITE_MISUSE, db, sql, callback, argument, error);
}
int sqlite3_get_autocommit(sqlite3* db) { return Call<&Calls::getAutocommit>(1, db); }
int sqlite3_prepare_v3(sqlite3* db, const char* sql, int bytes, unsigned int flags, sqlite3_stmt** statement,
                       const char** tail) {
  if (Loaded() == nullptr) *statement = nullptr;
  return Call<&Calls::prepareV3>(SQLITE_MISUSE, db, sql, bytes, flags, statement, tail);
}
int sqlite3_reset(sqlite3_stmt* statement) { return Call<&Calls::reset>(SQLITE_OK, statement); }
int sqlite3_step(sqlite3_stmt* statement) { return Call<&Calls::step>(SQLITE_MISUSE, statement); }
int sqlite3_system_errno(sqlite3* db) { return Call<&Calls::systemErrno>(0, db); }

}  // extern "C"
