#pragma once

#include "ClientHandle.h"

class Connection;

/// A transaction with the server's default parameters (snapshot, read-write, wait).
/// Rolled back when destroyed without a commit.
class Transaction
{
public:
    explicit Transaction(Connection& connection);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit();
    void rollback();

    ClientHandle* handle() { return &m_handle; }

private:
    ClientHandle m_handle = 0;
};
