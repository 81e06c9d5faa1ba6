# Writes the text file INPUT to OUTPUT as Windows text: a UTF-8 byte-order
# mark and CR LF line ends, so that every Notepad shows the accents and the
# lines right. Run as a script: cmake -DINPUT=... -DOUTPUT=... -P this file.
file(READ "${INPUT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE "${OUTPUT}" "${bom}${text}")
