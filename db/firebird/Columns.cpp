/*
 * Maps a Firebird SQL type and scale to the interface field type and the length reported for it.
 * Texts, null, blobs and unknown types set their length directly and return. The numeric, boolean
 * and date-time types leave the first switch by break, and the second switch gives them a fixed
 * length based on the chosen field type.
 */
#include "db/firebird/Columns.h"

#include <ibase.h>

namespace fbdriver {

using namespace db;

// NUMERIC and DECIMAL (a scale below 0) are read as scaled 64-bit integers.
void ClassifyColumn(Column& c) {
    c.supported = true;
    switch (c.sqlType) {
    case SQL_TEXT:
    case SQL_VARYING:
        c.fieldType = fldZSTRING;
        c.reportedLength = c.length;
        return;
    case SQL_NULL:
        c.fieldType = fldZSTRING;
        c.reportedLength = 0;
        return;
    case SQL_SHORT:
        // A scaled SMALLINT, for example scale -2, is widened to a 64-bit integer, as a scaled
        // INTEGER is below.
        c.fieldType = c.sqlScale == 0 ? fldINT16 : fldINT64;
        break;
    case SQL_LONG:
        c.fieldType = c.sqlScale == 0 ? fldINT32 : fldINT64;
        break;
    case SQL_INT64:
        c.fieldType = fldINT64;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        c.fieldType = fldFLOAT;
        break;
    case SQL_BOOLEAN:
        c.fieldType = fldBOOL;
        break;
    case SQL_TYPE_DATE:
        c.fieldType = fldDATE;
        break;
    case SQL_TYPE_TIME:
        c.fieldType = fldTIME;
        break;
    case SQL_TIMESTAMP:
        c.fieldType = fldTIMESTAMP;
        break;
    case SQL_BLOB:
        c.fieldType = fldBLOB;
        c.reportedLength = 0;  // see getBlobSize
        return;
    default:
        // Any type not listed is marked unsupported and reported as a blob of length 0.
        c.supported = false;
        c.fieldType = fldBLOB;
        c.reportedLength = 0;
        return;
    }
    switch (c.fieldType) {
    case fldINT16:
    case fldBOOL:
        c.reportedLength = sizeof(std::int16_t);
        break;
    case fldINT32:
        c.reportedLength = sizeof(std::int32_t);
        break;
    case fldINT64:
        c.reportedLength = sizeof(std::int64_t);
        break;
    case fldFLOAT:
        c.reportedLength = sizeof(double);
        break;
    // Only fldDATE, fldTIME and fldTIMESTAMP reach this branch, and all three are reported at the
    // size of SQLTimeStamp.
    default:
        c.reportedLength = sizeof(SQLTimeStamp);
        break;
    }
}

} // namespace fbdriver
