// Where Help of the Windows wizard leads.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/Help.h"

namespace {

// A fresh folder below the temporary folder, removed with what it holds.
class Folder {
public:
    explicit Folder(const std::wstring& name)
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + L"seq2inr-help-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name + L"\\";
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~Folder()
    {
        for (const std::wstring& file : m_files) DeleteFileW(file.c_str());
        for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it) RemoveDirectoryW(it->c_str());
        RemoveDirectoryW(m_path.c_str());
    }
    std::wstring MakeFolder(const std::wstring& name)
    {
        m_folders.push_back(m_path + name);
        CreateDirectoryW(m_folders.back().c_str(), nullptr);
        return m_folders.back();
    }
    std::wstring MakeFile(const std::wstring& name)
    {
        m_files.push_back(m_path + name);
        CloseHandle(CreateFileW(m_files.back().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        return m_files.back();
    }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
    std::vector<std::wstring> m_folders;
    std::vector<std::wstring> m_files;
};

TEST(Win32Help, CompiledHelpBesideTheHostOpensTheStepsTopic)
{
    Folder host(L"host"), own(L"own");
    host.MakeFile(L"lumara_help_master.chm");
    const HelpTarget target = ChooseHelp(host.Path(), {own.Path() + L"help"}, 2);
    EXPECT_TRUE(target.m_compiledHelp);
    EXPECT_EQ(target.m_path,
              host.Path() + L"lumara_help_master.chm::/Task/CODE_V_to_LUMARA_Translation_Step_3-task.html");
}

TEST(Win32Help, WithoutCompiledHelpOurOwnPageOfTheStep)
{
    Folder host(L"host"), own(L"own");
    // A folder of the help file's name is no help file.
    host.MakeFolder(L"lumara_help_master.chm");
    own.MakeFolder(L"help");
    own.MakeFolder(L"help\\Task");
    own.MakeFile(L"help\\Task\\CODE_V_to_LUMARA_Translation_Step_1-task.html");
    const std::wstring missing = own.Path() + L"nothing";
    const HelpTarget first = ChooseHelp(host.Path(), {missing, own.Path() + L"help"}, 0);
    EXPECT_FALSE(first.m_compiledHelp);
    EXPECT_EQ(first.m_path, own.Path() + L"help\\Task\\CODE_V_to_LUMARA_Translation_Step_1-task.html");
    // No folder has the page: the first is named, for the message that says so;
    // an index past the steps names the fourth topic.
    const HelpTarget none = ChooseHelp(host.Path(), {missing, own.Path() + L"help"}, 7);
    EXPECT_FALSE(none.m_compiledHelp);
    EXPECT_EQ(none.m_path, missing + L"\\Task\\CODE_V_to_LUMARA_Translation_Step_4-task.html");
}

}  // namespace
