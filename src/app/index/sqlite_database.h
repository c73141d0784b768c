#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <sqlite3.h>

namespace quillhaven {

// A failed SQLite call. Thrown inside the work on a database and caught at the edge of the part
// that owns it, which turns it into a result or a line in the log.
struct SqlFailure {
  int code = SQLITE_ERROR;
  std::string message;
};

struct SqlStatementCloser {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqlStatement = std::unique_ptr<sqlite3_stmt, SqlStatementCloser>;
struct SqlConnectionCloser {
  void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
using SqlConnection = std::unique_ptr<sqlite3, SqlConnectionCloser>;

// The connection's last message, or the code's own text without a connection.
[[noreturn]] void ThrowSqlFailure(sqlite3* db, int code);

// Opens (and makes) the database file, or memory for ":memory:", with extended result codes and
// a wait of busyTimeoutMs for a lock another connection holds.
SqlConnection OpenSqlConnection(const std::string& path, int busyTimeoutMs);

// Runs statements that return no rows.
void ExecuteSql(sqlite3* db, const char* sql);

// A statement kept for the life of the connection and used many times.
SqlStatement PrepareStatement(sqlite3* db, const char* sql);

// One use of a prepared statement: bound, stepped through, and reset when it ends, so that the
// next use starts clean.
class StatementUse {
 public:
  explicit StatementUse(const SqlStatement& statement) : m_statement(statement.get()) {}
  ~StatementUse();
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

  StatementUse& Bind(int index, std::int64_t value);
  StatementUse& Bind(int index, std::string_view value);
  // True while there is a row.
  bool Next();
  void Run();
  bool IsNull(int column) const;
  std::int64_t Int(int column) const;
  std::string String(int column) const;

 private:
  void Check(int code);
  sqlite3_stmt* m_statement;
};

// A write transaction that is rolled back unless committed.
class SqlTransaction {
 public:
  explicit SqlTransaction(sqlite3* db);
  ~SqlTransaction();
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;
  void Commit();

 private:
  sqlite3* m_db;
  bool m_done = false;
};

// The file is not a database or is damaged: it can only be made anew.
bool IsDamagedDatabase(int code);
// Failures of the file itself: it cannot be written or read any more.
bool IsDatabaseFileFailure(int code);

}  // namespace quillhaven
