// How a database file keeps its commits: a write-ahead log beside the file, with commits that do not
// wait for the disk.
#pragma once

namespace fw {

class TSQLiteConnection;

// Commits that do not wait for the disk: the database keeps a write-ahead log beside its file
// (journal_mode=WAL, kept in the file) and a commit returns once the log is written, leaving it to
// the system to carry it to the disk (synchronous=NORMAL); the log is copied back into the file
// every 10,000 pages. A commit survives the end of the process, however it ends; a crash of the
// operating system may lose the last commits but never damages the file. A database that cannot be written now (its folder takes no log) keeps its
// rollback journal: answers whether the log is in use.
bool UseWriteAheadLog(TSQLiteConnection& connection);

// Puts a database in write-ahead-log mode back to its rollback journal, so that the file alone holds
// it and it reads where it cannot be written; nothing while another connection has it open (the
// last one to go does it; a process that is killed leaves the log, which the next connection takes
// up). For the moment before the connection is closed: statements still held by queries stop
// reading, an open transaction is rolled back and the connection waits for no lock afterwards.
// Never raises.
void LeaveWriteAheadLog(TSQLiteConnection& connection);

} // namespace fw
