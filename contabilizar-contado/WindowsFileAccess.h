// Who may read a file on Windows, from its security descriptor: the rule
// OpenSSH for Windows applies to a private key, for the password's file.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <string>
#include <vector>

namespace cli {

// The accounts besides `user`, SYSTEM and Administrators that the descriptor
// lets read or change the file, an owner other than those three included (it
// may change the access list); empty when the file is private. Names as
// Windows shows them, in UTF-8; an account it does not know, as its SID.
// Without a `user` (null), only SYSTEM and Administrators are trusted.
std::vector<std::string> OthersWithAccess(PSECURITY_DESCRIPTOR descriptor, PSID user);

// The account the program runs as (its token's user), as SID bytes; empty
// when the token cannot be read.
std::vector<BYTE> ProcessUserSid();

} // namespace cli

#endif
