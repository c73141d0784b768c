/*
 * Wraps SQLite's C calls so that a failed open, bind or step throws SqlFailure and handles are
 * released by their owners. A caller opens a connection, prepares statements on it once and makes
 * a StatementUse for each use: bind, step with Next, read the columns of the current row.
 * SqlTransaction groups several such uses. The two tests at the end sort the thrown codes into
 * damage and file trouble.
 */
#include "app/index/sqlite_database.h"

#include <cstddef>

namespace quillhaven {

void ThrowSqlFailure(sqlite3* db, int code) {
  throw SqlFailure{code, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

SqlConnection OpenSqlConnection(const std::string& path, int busyTimeoutMs) {
  sqlite3* raw = nullptr;
  const int code =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Owned at once: a failed open still hands out a connection that must be closed.
  SqlConnection connection(raw);
  if (code != SQLITE_OK) {
    ThrowSqlFailure(raw, code);
  }
  sqlite3_busy_timeout(raw, busyTimeoutMs);
  sqlite3_extended_result_codes(raw, 1);
  return connection;
}

void ExecuteSql(sqlite3* db, const char* sql) {
  if (const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); code != SQLITE_OK) {
    ThrowSqlFailure(db, code);
  }
}

SqlStatement PrepareStatement(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (const int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
      code != SQLITE_OK) {
    ThrowSqlFailure(db, code);
  }
  return SqlStatement(raw);
}

// Resetting keeps the bound values, so they are cleared as well. The codes are ignored: reset
// repeats the error of the last step, which Next has already thrown.
StatementUse::~StatementUse() {
  sqlite3_reset(m_statement);
  sqlite3_clear_bindings(m_statement);
}

StatementUse& StatementUse::Bind(int index, std::int64_t value) {
  Check(sqlite3_bind_int64(m_statement, index, value));
  return *this;
}

StatementUse& StatementUse::Bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive this call.
  Check(sqlite3_bind_text64(m_statement, index, value.data(), value.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8));
  return *this;
}

bool StatementUse::Next() {
  const int code = sqlite3_step(m_statement);
  if (code == SQLITE_ROW) {
    return true;
  }
  if (code != SQLITE_DONE) {
    ThrowSqlFailure(sqlite3_db_handle(m_statement), code);
  }
  return false;
}

void StatementUse::Run() {
  while (Next()) {
  }
}

bool StatementUse::IsNull(int column) const {
  return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::int64_t StatementUse::Int(int column) const {
  return sqlite3_column_int64(m_statement, column);
}

std::string StatementUse::String(int column) const {
  // The text is fetched before its size, since fetching may convert the value and change its byte
  // count.
  const auto* text = sqlite3_column_text(m_statement, column);
  return text != nullptr
             ? std::string(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
             : std::string();
}

void StatementUse::Check(int code) {
  if (code != SQLITE_OK) {
    ThrowSqlFailure(sqlite3_db_handle(m_statement), code);
  }
}

SqlTransaction::SqlTransaction(sqlite3* db) : m_db(db) {
  ExecuteSql(db, "BEGIN IMMEDIATE");
}

SqlTransaction::~SqlTransaction() {
  if (!m_done) {
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void SqlTransaction::Commit() {
  ExecuteSql(m_db, "COMMIT");
  // Reached only when COMMIT succeeded; after a failure the destructor still rolls back.
  m_done = true;
}

bool IsDamagedDatabase(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsDatabaseFileFailure(int code) {
  // The low byte is the primary code: SQLITE_IOERR_READ, 266, gives 10, SQLITE_IOERR. A busy
  // database falls under neither test.
  const int primary = code & 0xFF;
  return primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_READONLY ||
         primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_NOLFS;
}

}  // namespace quillhaven
