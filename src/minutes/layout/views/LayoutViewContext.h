#pragma once

class DeskDialogs;
class FilePanels;
class LayoutImages;
class MinutesLayoutStore;
class PelmarAPI;

// What the layout views are built with: the store, the user's own practice client, the picture loader, the file
// panels and the window's dialog presenter.
struct LayoutViewContext {
    MinutesLayoutStore& store;
    PelmarAPI& ownPractice;
    LayoutImages* images;
    FilePanels& panels;
    DeskDialogs& dialogs;
};
