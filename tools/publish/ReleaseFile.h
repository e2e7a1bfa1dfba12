// The maker's release file: what one release publishes, written by hand.
#pragma once

#include <string>
#include <vector>

struct ReleaseEntry {
    std::string file;                  // the file to publish (relative paths start at the release file's folder)
    std::string filename;              // FILENAME: the installed place below the program folder
    std::vector<std::string> actions;  // ACTION words, in order
    bool zip = false;                  // served as a one-item ZIP archive
};

struct ReleaseComponent {
    std::string platform;  // X86 or X64
    std::string name;      // the component element's name
    std::string exename;   // EXENAME
    std::string program;   // the file EXENAME's version is read from; empty: the entry installed as EXENAME
    std::vector<ReleaseEntry> entries;
};

struct Release {
    std::string folder;     // the release file's folder; every relative path starts here
    std::string publisher;  // the signer's common name programs must carry
    std::string ca;         // root certificate file for the signature check
    std::string message;    // MSG of the answer
    std::string signedProduct;  // set: answers must be signed, naming this product
    bool rollback = false;      // the release may offer older versions than installed
    std::vector<ReleaseComponent> components;
};

// Reads the release file; false with a message naming the line on any
// syntax error, unknown key or section.
bool ReadReleaseFile(const std::string& path, Release& release, std::string& error);
