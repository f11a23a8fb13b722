#pragma once

// The client library's handle type for attachments, transactions and statements, named here so
// that the headers do without the client's own header (Connection.cpp and Statement.cpp check it
// matches).
using ClientHandle = unsigned int;
