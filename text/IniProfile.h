#pragma once

#include <QString>

// Settings files in INI form: "[section]" header lines, "key=value" lines under them; any other line
// (comments included) is ignored.
namespace Profile {

// The value of key in section of the INI text, or defaultValue when the first section of that name
// lacks the key: a later section of the same name is never searched, and the first assignment of the
// key wins. Section and key names match regardless of letter case; blanks around names and
// values are dropped, and so is one pair of matching quotes around the value.
QString readString(QStringView text, QStringView section, QStringView key, const QString& defaultValue);

} // namespace Profile
