// The nginx configuration that serves a published site, and what it can
// name safely.
#pragma once

#include <string>

// The answer, the probe page and the files, as the site folder keeps them.
extern const char kAnswerFile[];
extern const char* const kProbeFile;

// A complete nginx.conf serving the site on listen:80.
std::string NginxConfig(const std::string& siteDir, const std::string& listen);

// The address a configuration of NginxConfig listens on; empty when the
// text holds none.
std::string ListenAddressOf(const std::string& config);

// Whether nginx.conf can name the site folder: no '"', '$', backslash or
// control character in its absolute path.
bool IsNginxSafeSite(const std::string& siteDir);

// Whether the text is an address or host name nginx can listen on, and
// nothing more.
bool IsListenAddress(const std::string& listen);
