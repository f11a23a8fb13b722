# The Firebird client's header from Debian's firebird-dev. The program does not link the client:
# db/FirebirdClient.cpp loads libfbclient.so.2 (libfbclient2) at the first database call, so the
# target gives the header's folder only.
find_path(FIREBIRD_INCLUDE_DIR ibase.h PATH_SUFFIXES firebird REQUIRED)
add_library(Firebird::Client INTERFACE IMPORTED)
set_target_properties(Firebird::Client PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${FIREBIRD_INCLUDE_DIR}")
