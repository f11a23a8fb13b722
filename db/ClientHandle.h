#pragma once

// The client library's handle type for attachments, transactions and statements, named here so
// that the public headers do without the client's own header (Connection.cpp checks it matches).
using ClientHandle = unsigned int;
