#pragma once

#include <QString>

#include <cstdio>

// Making a database file, shared by telvarin-cli (create, convert) and telvarin-createdb. Each says
// what it made on `report` (telvarin-cli keeps its standard output for data; telvarin-createdb has
// always reported there), why it failed on the error stream, and returns the exit code: 0 made, 1 not
// (nothing is left behind and an existing file is never touched).
namespace DatabaseFiles {
int create(const QString& path, bool demo, std::FILE* report = stderr);
int convert(const QString& from, const QString& path, std::FILE* report = stderr);
}  // namespace DatabaseFiles
