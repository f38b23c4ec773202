// Name overrides: the value pairs of an administrator's subkey, the first
// pair whose name equals an entry's, and the exact name comparison that the
// duplicate test makes.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/file_mgmt_list_context.h"
#include "catalogue/settings_data_store.h"
#include "listing_fixture.h"

namespace catalogue_test {
namespace {

using PDFSettingsImpl::SettingsDataStore;
using PDFSettingsImpl::SettingsListContext;
using Pairs = std::vector<std::pair<std::string, std::string>>;

CPOSUnicodeString Unicode(const std::u16string& text) {
    std::string bytes = "\xFE\xFF";
    for (char16_t unit : text + u'\0') {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return CPOSUnicodeString::New(bytes.data());
}

CPOSArray Pair(const CPOSObject& from, const CPOSObject& to) {
    CPOSArray pair = CPOSArray::New();
    pair.Append(from);
    pair.Append(to);
    return pair;
}

CPOSDict Named(const std::u16string& name) {
    CPOSDict entry = CPOSDict::New();
    entry.Put("SettingsName", Unicode(name));
    entry.Put("ReadOnly", CPOSNumber::New(0));
    return entry;
}

std::string NameOf(const CPOSDict& entry) {
    return Utf8Of(CPOSUnicodeString(entry.Get("SettingsName", false), false));
}

class NameOverrides : public ListingTest {
protected:
    static Pairs PairsOf(const char* subkeyName) {
        const std::unique_ptr<SettingsDataStore> store(SettingsDataStore::Create());
        const CPOSArray pairs = store->GetNameOverrides(subkeyName);
        Pairs out;
        for (uint32_t i = 0; i < pairs.Count(); ++i) {
            const CPOSArray pair(pairs.GetAt(i), false);
            EXPECT_EQ(pair.Count(), 2u);
            out.emplace_back(Utf8Of(CPOSUnicodeString(pair.GetAt(0), false)),
                             Utf8Of(CPOSUnicodeString(pair.GetAt(1), false)));
        }
        return out;
    }
};

TEST_F(NameOverrides, ValuePairsOfASubkeyInTheirOrderDataTakenAsText) {
    EXPECT_EQ(PairsOf("Overrides"), Pairs{});  // no administrator key at all
    InstallAdminRegistry("list_overrides.reg");
    // The dword 0x41 reads as the text "A".
    EXPECT_EQ(
        PairsOf("Overrides"),
        (Pairs{{"Count", "A"}, {"Press Quality", "Standard"}, {"Standard", "Company Standard"}}));
    EXPECT_EQ(PairsOf(nullptr), (Pairs{{"Top", "Level"}}));
    EXPECT_EQ(PairsOf("Empty"), Pairs{});
    EXPECT_EQ(PairsOf("Missing"), Pairs{});
}

TEST_F(NameOverrides, AStoreWithoutRegistryHasNoOverrides) {
    const std::unique_ptr<SettingsDataStore> store(new PDFSettingsImpl::SettingsDataStoreImpl(
        PDFSettingsImpl::SharedText(), PDFSettingsImpl::SharedText(), nullptr));
    EXPECT_EQ(store->GetNameOverrides("Overrides").Count(), 0u);
    EXPECT_TRUE(store->GetCloakSettings().Known("Standard"));
}

TEST_F(NameOverrides, TheFirstExactlyEqualNameIsReplacedAndMadeReadOnly) {
    CPOSArray overrides = CPOSArray::New();
    overrides.Append(Pair(Unicode(u"standard"), Unicode(u"Lower")));
    overrides.Append(Pair(Unicode(u"Standard"), Unicode(u"First")));
    overrides.Append(Pair(Unicode(u"Standard"), Unicode(u"Second")));
    const SettingsListContext context(CPOSArray::New(), overrides, CPOSDict::New());

    CPOSDict standard = Named(u"Standard");
    context.ApplyNameOverrides(standard);
    EXPECT_EQ(NameOf(standard), "First");
    EXPECT_EQ(CPOSNumber(standard.Get("ReadOnly", false), false).Get(), 1);

    CPOSDict other = Named(u"STANDARD");
    context.ApplyNameOverrides(other);
    EXPECT_EQ(NameOf(other), "STANDARD");
    EXPECT_EQ(CPOSNumber(other.Get("ReadOnly", false), false).Get(), 0);
}

TEST_F(NameOverrides, APairThatCannotBeReadEndsTheStepWithTheEntryUnchanged) {
    const std::pair<const char*, CPOSArray (*)()> broken[] = {
        {"no array",
         [] {
             CPOSArray table = CPOSArray::New();
             table.Append(CPOSNumber::New(1));
             table.Append(Pair(Unicode(u"Standard"), Unicode(u"Later")));
             return table;
         }},
        {"no string first",
         [] {
             CPOSArray table = CPOSArray::New();
             table.Append(Pair(CPOSNumber::New(1), Unicode(u"Other")));
             table.Append(Pair(Unicode(u"Standard"), Unicode(u"Later")));
             return table;
         }},
        {"no string second",
         [] {
             CPOSArray table = CPOSArray::New();
             table.Append(Pair(Unicode(u"Standard"), CPOSNumber::New(2)));
             return table;
         }},
        {"one member",
         [] {
             CPOSArray table = CPOSArray::New();
             CPOSArray half = CPOSArray::New();
             half.Append(Unicode(u"Standard"));
             table.Append(half);
             return table;
         }},
    };
    for (const auto& [what, make] : broken) {
        const SettingsListContext context(CPOSArray::New(), make(), CPOSDict::New());
        CPOSDict entry = Named(u"Standard");
        context.ApplyNameOverrides(entry);
        EXPECT_EQ(NameOf(entry), "Standard") << what;
        EXPECT_EQ(CPOSNumber(entry.Get("ReadOnly", false), false).Get(), 0) << what;
    }
}

TEST_F(NameOverrides, SameSettingsNameComparesEveryUnitExactly) {
    EXPECT_TRUE(PDFSettingsImpl::IsSameSettingsName(Named(u"Größe"), Named(u"Größe")));
    EXPECT_FALSE(PDFSettingsImpl::IsSameSettingsName(Named(u"Standard"), Named(u"standard")));
    EXPECT_FALSE(PDFSettingsImpl::IsSameSettingsName(Named(u"Standard"), Named(u"Standard ")));
    EXPECT_FALSE(PDFSettingsImpl::IsSameSettingsName(Named(u""), Named(u"A")));

    CPOSDict missing = CPOSDict::New();
    CPOSDict number = CPOSDict::New();
    number.Put("SettingsName", CPOSNumber::New(1));
    EXPECT_EQ(test_support::RaisedBy([&] {
                  PDFSettingsImpl::IsSameSettingsName(Named(u"A"), missing);
              }).text,
              "CPOSDict::Get failed");
    EXPECT_EQ(test_support::RaisedBy([&] {
                  PDFSettingsImpl::IsSameSettingsName(number, Named(u"A"));
              }).text,
              "downcast from CPOSObject to CPOSUnicodeString failed");
}

TEST_F(NameOverrides, TheDuplicateTestScansAResultThatHoldsOtherElements) {
    // The listing's own result holds its entries only; an element put there
    // by other means is met as the element-wise scan meets it.
    CPOSArray result = CPOSArray::New();
    SettingsListContext context(result, CPOSArray::New(), CPOSDict::New());
    const CPOSDict a = Named(u"A");
    context.Append(a, SettingsListContext::NameOf(a));
    const CPOSDict b = Named(u"B");
    EXPECT_TRUE(context.IsListed(a, SettingsListContext::NameOf(a)));
    EXPECT_FALSE(context.IsListed(b, SettingsListContext::NameOf(b)));

    result.Append(Named(u"B"));  // a dictionary the set does not know
    EXPECT_TRUE(context.IsListed(b, SettingsListContext::NameOf(b)));
    result.Append(CPOSNumber::New(1));
    const CPOSDict c = Named(u"C");
    EXPECT_EQ(
        test_support::RaisedBy([&] { context.IsListed(c, SettingsListContext::NameOf(c)); }).text,
        "downcast from CPOSObject to CPOSDict failed");
    EXPECT_EQ(result.Count(), 3u);
}

}  // namespace
}  // namespace catalogue_test
