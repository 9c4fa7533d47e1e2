// Entry points for the link's tests: books Calc itself makes (protected by a
// password, carrying a Basic macro bound to their load), the macro run as a
// user would (to show it runs where macros are allowed), shorter time limits.
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/container/XNameReplace.hpp>
#include <com/sun/star/document/XEmbeddedScripts.hpp>
#include <com/sun/star/document/XEventsSupplier.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/script/XLibraryContainer.hpp>
#include <com/sun/star/script/provider/XScript.hpp>
#include <com/sun/star/script/provider/XScriptProvider.hpp>
#include <com/sun/star/script/provider/XScriptProviderSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <initializer_list>
#include <string>

#include "office.h"

namespace {

using namespace com::sun::star;
using namespace com::sun::star::uno;

beans::PropertyValue Prop(const char* name, const Any& value) {
    beans::PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

Sequence<beans::PropertyValue> Props(std::initializer_list<beans::PropertyValue> items) {
    return Sequence<beans::PropertyValue>(items.begin(), static_cast<sal_Int32>(items.size()));
}

Reference<lang::XComponent> LoadHidden(const std::string& path, sal_Int16 macroMode) {
    Sequence<beans::PropertyValue> args =
        Props({Prop("Hidden", Any(true)), Prop("MacroExecutionMode", Any(macroMode))});
    return calc::Office::Instance().Desktop()->loadComponentFromURL(calc::FileUrl(path), "_blank",
                                                                    0, args);
}

void Close(const Reference<lang::XComponent>& doc) {
    if (doc.is()) Reference<util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void vantor_calc_set_limits(int answerSeconds,
                                                                              int callSeconds) {
    calc::Office::Instance().SetLimits(std::chrono::seconds(answerSeconds),
                                       std::chrono::seconds(callSeconds));
}

// A copy of a book stored with a password, in the format of the target's
// filter name.
extern "C" __attribute__((visibility("default"))) bool vantor_calc_store_protected(
    const std::string* source, const std::string* target, const std::string* filter,
    const std::string* password) {
    std::string error;
    if (!calc::Office::Instance().Ensure(error)) return false;
    try {
        Reference<lang::XComponent> doc = LoadHidden(*source, 0);
        Sequence<beans::PropertyValue> args =
            Props({Prop("FilterName", Any(calc::U(*filter))),
                   Prop("Password", Any(calc::U(*password))), Prop("Overwrite", Any(true))});
        Reference<frame::XStorable>(doc, UNO_QUERY_THROW)->storeToURL(calc::FileUrl(*target), args);
        Close(doc);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// A copy of a book (as .ods) whose document Basic module writes a marker
// file, bound to run when the book is loaded.
extern "C" __attribute__((visibility("default"))) bool vantor_calc_store_with_load_macro(
    const std::string* source, const std::string* target, const std::string* marker) {
    std::string error;
    if (!calc::Office::Instance().Ensure(error)) return false;
    try {
        Reference<lang::XComponent> doc = LoadHidden(*source, 0);
        Reference<beans::XPropertySet> props(doc, UNO_QUERY_THROW);
        Reference<script::XLibraryContainer> libraries(props->getPropertyValue("BasicLibraries"),
                                                       UNO_QUERY_THROW);
        if (!libraries->hasByName("Standard")) libraries->createLibrary("Standard");
        Reference<container::XNameContainer> library(libraries->getByName("Standard"),
                                                     UNO_QUERY_THROW);
        const std::string code = "Sub Main\n  Open \"" + *marker +
                                 "\" For Output As #1\n  Print #1, \"ran\"\n  Close #1\nEnd Sub\n";
        library->insertByName("Module1", Any(calc::U(code)));
        Reference<document::XEventsSupplier> events(doc, UNO_QUERY_THROW);
        Sequence<beans::PropertyValue> binding =
            Props({Prop("EventType", Any(rtl::OUString("Script"))),
                   Prop("Script", Any(rtl::OUString("vnd.sun.star.script:Standard.Module1.Main?"
                                                    "language=Basic&location=document")))});
        events->getEvents()->replaceByName("OnLoad", Any(binding));
        Sequence<beans::PropertyValue> args =
            Props({Prop("FilterName", Any(rtl::OUString("calc8"))), Prop("Overwrite", Any(true))});
        Reference<frame::XStorable>(doc, UNO_QUERY_THROW)->storeToURL(calc::FileUrl(*target), args);
        Close(doc);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Runs the book's Standard.Module1.Main as a user would from the book: in
// the book open in the instance under this path, else in the book loaded
// with its macros allowed (and closed again). True when the macro ran.
extern "C" __attribute__((visibility("default"))) bool vantor_calc_run_book_macro(
    const std::string* path) {
    std::string error;
    if (!calc::Office::Instance().Ensure(error)) return false;
    Reference<lang::XComponent> doc;
    bool loaded = false;
    try {
        Reference<container::XEnumeration> all =
            calc::Office::Instance().Desktop()->getComponents()->createEnumeration();
        while (all->hasMoreElements() && !doc.is()) {
            Reference<frame::XModel> model(all->nextElement(), UNO_QUERY);
            if (model.is() && calc::PathOfUrl(model->getURL()) == *path) {
                doc.set(model, UNO_QUERY);
            }
        }
        if (!doc.is()) {
            // Macros always run, with no warning.
            doc = LoadHidden(*path, 4);
            loaded = true;
        }
    } catch (const Exception&) {
        return false;
    }
    bool ran = false;
    try {
        Reference<document::XEmbeddedScripts> scripts(doc, UNO_QUERY_THROW);
        if (!scripts->getAllowMacroExecution()) {
            if (loaded) Close(doc);
            return false;
        }
        Sequence<Any> in;
        Sequence<sal_Int16> outIndex;
        Sequence<Any> out;
        Reference<script::provider::XScriptProviderSupplier>(doc, UNO_QUERY_THROW)
            ->getScriptProvider()
            ->getScript(
                "vnd.sun.star.script:Standard.Module1.Main?language=Basic&"
                "location=document")
            ->invoke(in, outIndex, out);
        ran = true;
    } catch (const Exception&) {
    }
    if (loaded) Close(doc);
    return ran;
}
