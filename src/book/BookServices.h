#pragma once

class AppEvents;
class Clipboard;
class Clock;
class DeskCompanies;
class FilePanels;
class OpenBook;
class PelmarAPI;
class PelmarJurisdictions;
class Preferences;
class UrlOpener;

// What the company book's pages take from the composition root, so that they sit below it rather than include it.
class BookServices {
public:
    virtual ~BookServices() = default;

    virtual PelmarAPI& pelmar() = 0;
    virtual DeskCompanies& companies() = 0;
    virtual OpenBook& openBook() = 0;
    virtual PelmarJurisdictions& jurisdictions() = 0;
    virtual Clock& clock() = 0;
    virtual Clipboard& clipboard() = 0;
    virtual FilePanels& filePanels() = 0;
    virtual UrlOpener& urlOpener() = 0;
    virtual AppEvents& events() = 0;
    virtual Preferences& preferences() = 0;
};
