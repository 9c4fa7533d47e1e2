#pragma once
// The classes the program creates by name from other libraries.

namespace app {

// The control opens menu-macro files through "QorWeb.QorWebFile": QorWeb
// writes its classes into the settings store when the store does not name
// that class yet. True when the store names it afterwards.
bool RegisterWebDocumentClass();

// The page generators read command definitions through "QorWeb.Command":
// QorWebRuntime writes its classes into the store when the store does not
// name that class yet. True when the store names it afterwards.
bool RegisterWebCommandClass();

}  // namespace app
