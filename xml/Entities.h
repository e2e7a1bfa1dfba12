// Decoding of the five predefined entities in attribute values.
#pragma once

#include <cstddef>
#include <string>

namespace xml_internal {

// Appends `value` to `out` with &quot; &apos; &lt; &gt; &amp; replaced, in one
// left-to-right pass: a replacement's output is never read again, and
// numeric references and other names stay as written.
void AppendDecodedEntities(const char* value, std::size_t length, std::string& out);

}  // namespace xml_internal
