#pragma once

#include "data/Connection.h"
#include "data/ShapeCommand.h"

#include <QCoreApplication>
#include <QString>
#include <memory>

// A connection of the data environment: its text can be set while it is closed and is read when it
// opens, as the designer's connection objects behave.
class DEConnection {
public:
    explicit DEConnection(QString connectionString) : ConnectionString(std::move(connectionString)) {}

    QString ConnectionString;

    void Open();   // a new connection on ConnectionString; throws DataError
    void Close();  // nothing happens when it is closed
    int State() const;
    ConnectionPtr connection() const { return m_connection; }

private:
    ConnectionPtr m_connection;
};

// The reports' data environment: one connection through the shape provider and three hierarchical
// commands over the stored report queries.
class DataEnvironment {
    Q_DECLARE_TR_FUNCTIONS(DataEnvironment)

public:
    // As stored at design time. The path is a development machine's: the launcher replaces the whole
    // text before every use, so this text never reaches data.
    static const QString Cn1DesignText;
    static const QString cm1Text;
    static const QString cm2Text;
    static const QString cm3Text;

    DataEnvironment();

    DEConnection Cn1;

    // Runs a command on Cn1: parent rows with their child rows. Throws DataError when Cn1 is closed, the
    // shape text cannot be read or a query or relation column is missing.
    ShapedRows cm1() { return execute(cm1Text); }
    ShapedRows cm2() { return execute(cm2Text); }
    ShapedRows cm3() { return execute(cm3Text); }
    // The command of that name ("cm1", "cm2", "cm3"); throws DataError for any other name.
    ShapedRows command(const QString& name);

private:
    ShapedRows execute(const QString& shapeText);
};

// Loaded by the launcher for the time of one report and unloaded after it.
inline std::unique_ptr<DataEnvironment> de1;
