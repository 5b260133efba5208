#pragma once
// Text as XML character data or an attribute value: the markup characters become entities, and control
// characters become numeric references, so that no text can end an element or attribute early.
#include <string>
#include <string_view>

namespace volley {

void AppendXmlEscaped(std::string& out, std::string_view text);
std::string XmlEscaped(std::string_view text);

}  // namespace volley
