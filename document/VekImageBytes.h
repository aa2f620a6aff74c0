// Picture objects made from bytes already in memory (what a converter decodes), beside those made from files.
#pragma once

#include <memory>
#include <string>

class TVekset;
class TVekoggetto;

// A new unregistered picture object of Document holding Bytes under the file name FileName, titled Title.
std::unique_ptr<TVekoggetto> NewImageObjectFromBytes(TVekset &document, const std::string &fileName, std::string bytes,
                                                     bool transparent, int height, int width, const std::string &title);
