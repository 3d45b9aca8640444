/*
 * Checks how mount tables are parsed and searched, how volumes are found, named and measured, and
 * how the location of a disk is read from a device tree. The mount table tests feed fixed text
 * through parseMountInfo and hand the entries to the lookup functions, so they need no real
 * mounts. The VolumeTest fixture works on the live system instead and compares a file system
 * object's answers with findmnt, df and statvfs. The device tests build folders and links in a
 * scratch folder, whose path takes the place of /sys.
 */
#include "FileSystemTestSupport.h"
#include "MessageLoopFixture.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/CException.h"
#include "framework/core/Cast.h"
#include "framework/core/P.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/IFileSystemVolume.h"
#include "framework/platform/posix/BlockDevices.h"
#include "framework/platform/posix/CFileSystem.h"
#include "framework/platform/posix/CFileSystemVolume.h"
#include "framework/platform/posix/CItemIDList.h"
#include "framework/platform/posix/IPosixFileSystemVolume.h"
#include "framework/platform/posix/MountTable.h"
#include "framework/platform/posix/ShellNamespace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/statvfs.h>
#include <vector>

namespace tovu::posix {
namespace {

using namespace tovu::test;
namespace fs = std::filesystem;

// Collects what the command writes to standard output. A command that cannot be started gives an
// empty string, just like one that prints nothing, so a caller that needs an answer has to check
// for that.
std::string runVolumeCommand(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, got);
        ::pclose(pipe);
    }
    // The line end has to go, or the output could not be compared with a plain path or label.
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return output;
}

/// What df tells the user is free on the file system of `path`, in bytes.
int64_t freeForUser(const std::string& path)
{
    // df prints a heading first, so tail keeps only the number below it. With -B1 that number is
    // in bytes, and strtoll skips the blanks before it; output without a number gives 0.
    return std::strtoll(
        runVolumeCommand("df --output=avail -B1 '" + path + "' | tail -n 1").c_str(), nullptr, 10);
}

// Brings a mount point into the form getRoot uses, with one slash at the end: "/mnt/x" becomes
// "/mnt/x/", while "/" stays as it is. The path must not end in a slash already.
std::string withSlash(const std::string& path)
{
    return path == "/" ? path : path + "/";
}

// Keeps the order of the table and its duplicates, so that two mounts at the same place both show
// up.
std::vector<std::string> mountPointsOf(const std::vector<MountEntry>& table)
{
    std::vector<std::string> points;
    for (const MountEntry& entry : table)
        points.push_back(entry.mountPoint);
    return points;
}

// Fields: id, parent, major:minor, root, mount point, options, optional fields, "-", type,
// source, super options.
const char* const kMountInfo =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "28 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "40 28 8:17 / /media/My\\040Stick rw shared:5 master:2 - vfat /dev/sdb1 rw\n"
    "41 28 8:1 / /mnt/bind rw - ext4 /dev/sda1 rw\n"
    "42 28 8:1 /srv /srv/part rw - ext4 /dev/sda1 rw\n"
    "43 28 8:1 / relative/point rw - ext4 /dev/sda1 rw\n"
    "44 28 8:x / /bad/device rw - ext4 /dev/sda1 rw\n"
    "45 28 8:2 / /too/short rw -\n"
    "46 41 8:3 / /mnt/bind rw - ext4 /dev/sda3 rw\n"
    "47 28 8:4 / /mnt/b\\134x/ rw - ext4 /dev/sda4 rw";

// Three of the ten lines must go: the one with a relative mount point, the one with device number
// 8:x and the one that ends after the dash. In the others \040 turns into a space and \134 into a
// backslash, and the slash at the end of the last mount point is cut. That last line counts
// although no line break follows it.
TEST(MountTableTest, MountInfoIsParsedAndBadLinesSkipped)
{
    const std::vector<MountEntry> table = parseMountInfo(kMountInfo);
    EXPECT_EQ(mountPointsOf(table),
              (std::vector<std::string>{"/proc", "/", "/media/My Stick", "/mnt/bind", "/srv/part",
                                        "/mnt/bind", "/mnt/b\\x"}));
    ASSERT_EQ(table.size(), 7u);
    // This line has two optional fields and others have none or one, so type and source come out
    // right only if the parser looks for the dash instead of counting fields.
    EXPECT_EQ(table[2].major, 8u);
    EXPECT_EQ(table[2].minor, 17u);
    EXPECT_EQ(table[2].fsType, "vfat");
    EXPECT_EQ(table[2].source, "/dev/sdb1");
    EXPECT_EQ(table[4].root, "/srv");
}

// A mount holds a path only if its mount point ends at a folder boundary: "/media/My Sticky"
// begins with the text "/media/My Stick" but belongs to "/".
TEST(MountTableTest, ThePathIsHeldByTheLongestVisibleMount)
{
    const std::vector<MountEntry> table = parseMountInfo(kMountInfo);
    struct Case
    {
        std::string path;
        std::string mountPoint;
        // Tells apart the two mounts at /mnt/bind, which have the same mount point but minor
        // numbers 1 and 3.
        unsigned minor;
    };
    const std::vector<Case> cases = {
        {"/", "/", 1},
        {"/home/user/file", "/", 1},
        {"/media/My Stick/photo.jpg", "/media/My Stick", 17},
        {"/media/My Sticky", "/", 1},
        // Mounted over: the later mount is the one seen.
        {"/mnt/bind/x", "/mnt/bind", 3},
        {"/srv/part", "/srv/part", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const MountEntry* found = findMountOf(table, c.path);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->mountPoint, c.mountPoint);
        EXPECT_EQ(found->minor, c.minor);
    }
    EXPECT_EQ(findMountOf(table, "relative"), nullptr);
    // Unlike findMountOf, findMountAt wants the mount point itself. A slash at the end does no
    // harm, but /media, which is merely a parent folder of one, finds nothing.
    EXPECT_EQ(findMountAt(table, "/media/My Stick/")->minor, 17u);
    EXPECT_EQ(findMountAt(table, "/media"), nullptr);
}

// Mounts count as one volume if both device and root agree. Here /mnt/again shows 8:1 with root
// "/", just like the first line, and so goes by that line's name "/". /srv/part is on the same
// device but shows /srv, which makes it a volume of its own.
TEST(MountTableTest, MountsShowingTheSameAreOneVolume)
{
    const std::vector<MountEntry> table =
        parseMountInfo("28 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                       "40 28 8:1 / /mnt/again rw - ext4 /dev/sda1 rw\n"
                       "41 28 8:1 /srv /srv/part rw - ext4 /dev/sda1 rw\n"
                       "42 28 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n");
    EXPECT_EQ(listVolumeNames(table), (std::vector<std::string>{"/", "/srv/part", "/media/stick"}));
    EXPECT_EQ(getVolumeNameAt(table, "/mnt/again/"), "/");
    EXPECT_EQ(getVolumeNameAt(table, "/srv/part"), "/srv/part");
    // A folder that is no mount point has no volume name; the answer is an empty string, not the
    // name of the mount that holds it.
    EXPECT_EQ(getVolumeNameAt(table, "/mnt"), "");
    EXPECT_EQ(listMountPointsOf(table, "/"), (std::vector<std::string>{"/", "/mnt/again"}));
    EXPECT_EQ(listMountPointsOf(table, "/media/stick"), (std::vector<std::string>{"/media/stick"}));
    EXPECT_TRUE(listMountPointsOf(table, "/mnt").empty());
}

class VolumeTest : public MessageLoopFixture
{
protected:
    void SetUp() override
    {
        // The message loop has to be up before the file system object is made, and TearDown goes
        // the other way round.
        MessageLoopFixture::SetUp();
        fileSystem = CFileSystem::create();
    }
    void TearDown() override
    {
        // Drops the fixture's reference while the message loop still exists.
        fileSystem = nullptr;
        MessageLoopFixture::TearDown();
    }

    // Being a member, the folder is there before SetUp and outlasts TearDown.
    ScratchFolder scratch;
    P<CFileSystem> fileSystem;
};

TEST_F(VolumeTest, VolumeOfAFolderAgreesWithFindmntAndDf)
{
    // With -T, findmnt looks up the mount that holds the path, which need not be a mount point
    // itself. Only the target has to be non-empty, since a file system may have no label.
    const std::string target = runVolumeCommand("findmnt -no TARGET -T '" + scratch.path() + "'");
    const std::string label = runVolumeCommand("findmnt -no LABEL -T '" + scratch.path() + "'");
    ASSERT_FALSE(target.empty());
    struct statvfs info
    {};
    ASSERT_EQ(::statvfs(scratch.path().c_str(), &info), 0);
    const int64_t block = static_cast<int64_t>(info.f_frsize);

    ScratchFolder::write(scratch / "a.txt", "a");
    // The second path does not exist, and neither do its parents; it still has to lead to the
    // volume that would hold it.
    for (const std::string& path : {scratch / "a.txt", scratch / "not/yet/there"}) {
        SCOPED_TRACE(path);
        const P<IFileSystemVolume> volume = fileSystem->getVolumeOf(uriOf(path));
        const auto* posixVolume = dynamic_cast<CFileSystemVolume*>(volume.get());
        ASSERT_NE(posixVolume, nullptr);
        EXPECT_EQ(toUTF8Bytes(posixVolume->getRoot()), withSlash(target));

        // The target goes through the same URI conversion as the volume's own mount points, so
        // both sides are spelled alike.
        const std::vector<std::string> points = textsOf(volume->getMountPoints());
        EXPECT_NE(std::find(points.begin(), points.end(), textOf(uriOf(withSlash(target)).get())),
                  points.end());
        EXPECT_EQ(toUTF8Bytes(volume->getLabel()), label);

        // Others write to the disk meanwhile: df is asked before and after, until our answer
        // lies between the two (within a block).
        int64_t forUser = 0;
        bool agreed = false;
        for (int attempt = 0; attempt < 20 && !agreed; ++attempt) {
            const int64_t before = freeForUser(scratch.path());
            forUser = castOrThrow<IPosixFileSystemVolume>(volume.get())->getFreeSpaceForUser();
            const int64_t after = freeForUser(scratch.path());
            // Free space may grow or shrink between the two df calls, hence min and max. With
            // blocks of 4096 bytes, answers of 1000000 before and 991808 after allow anything from
            // 987712 to 1004096.
            agreed = forUser >= std::min(before, after) - block
                && forUser <= std::max(before, after) + block;
        }
        EXPECT_TRUE(agreed) << forUser;
        EXPECT_GT(fileSystem->getFreeSpace(uriOf(path)), 0);
        // The volume's total free space must not be below the user's share. The two are read at
        // different moments, so 16 blocks of slack are allowed.
        EXPECT_GE(volume->getFreeSpace() + 16 * block, forUser);

        // The id names the volume again.
        const String id = volume->getID();
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(toUTF8Bytes(id).rfind("osfs:/", 0), 0u);
        const std::vector<std::string> again = textsOf(fileSystem->getVolume(id)->getMountPoints());
        EXPECT_EQ(again, points);
    }

    // A shell URI of the same folder leads to the same volume.
    const P<IURI> shellURI = itemIDListToURI(*pathToItemIDList(text(scratch.path())), true);
    EXPECT_EQ(
        toUTF8Bytes(
            dynamic_cast<CFileSystemVolume*>(fileSystem->getVolumeOf(shellURI).get())->getRoot()),
        withSlash(target));
}

// Ids and plain paths lead to the same root, which ends in exactly one slash whether or not the
// given text did.
TEST_F(VolumeTest, VolumeRootsComeFromIdsOrPaths)
{
    for (const auto& [given, root] :
         std::vector<std::pair<std::string, std::string>>{{"osfs:/", "/"},
                                                          {"osfs:/mnt/x", "/mnt/x/"},
                                                          {"osfs:/mnt/x/", "/mnt/x/"},
                                                          {"/mnt/x/", "/mnt/x/"}}) {
        SCOPED_TRACE(given);
        EXPECT_EQ(toUTF8Bytes(CFileSystemVolume::create(text(given))->getRoot()), root);
    }
}

// Any folder can be made into a volume. Without a mount at that place its id is its own path and
// it has no mount points, but free space can still be asked for.
TEST_F(VolumeTest, VolumesOfFoldersThatAreNoMountPoints)
{
    const P<CFileSystemVolume> plain = CFileSystemVolume::create(text("osfs:" + scratch.path()));
    EXPECT_EQ(toUTF8Bytes(plain->getID()), "osfs:" + scratch.path() + "/");
    EXPECT_TRUE(textsOf(plain->getMountPoints()).empty());
    // A null string and an empty one are different answers; an unknown location has to be the
    // empty one.
    EXPECT_FALSE(plain->getDeviceLocation().isNull());
    EXPECT_EQ(toUTF8Bytes(plain->getDeviceLocation()), "");
    EXPECT_GT(plain->getFreeSpace(), 0);

    // Making a volume for a missing folder succeeds. The error comes with the first question that
    // needs the folder, except for the device location, which stays empty.
    const P<CFileSystemVolume> missing =
        CFileSystemVolume::create(text("osfs:" + scratch.path() + "/missing"));
    EXPECT_THROW(missing->getID(), CFileNotFoundError);
    EXPECT_THROW(missing->getLabel(), CFileNotFoundError);
    EXPECT_THROW(missing->getFreeSpace(), CFileNotFoundError);
    EXPECT_THROW(missing->getFreeSpaceForUser(), CFileNotFoundError);
    EXPECT_FALSE(missing->getDeviceLocation().isNull());
    EXPECT_EQ(toUTF8Bytes(missing->getDeviceLocation()), "");
}

TEST_F(VolumeTest, VolumesNeedAPath)
{
    // A list with nothing but the computer item is a valid shell location, yet it has no path and
    // therefore no volume.
    P<CItemIDList> computer = CItemIDList::createEmpty();
    computer->appendItem(makeComputerItem());
    EXPECT_THROW(fileSystem->getVolumeOf(itemIDListToURI(*computer, true)), CError);
    EXPECT_THROW(fileSystem->getFreeSpace(parseURI("shellid:/")), CError);
    try {
        fileSystem->getVolumeOf(parseURI("registry:HKEY_CURRENT_USER/x"));
        FAIL() << "no error";
    } catch (const CURITypeNotSupportedError& error) {
        // The error is caught by hand because its content matters too: it carries no URI.
        EXPECT_EQ(error.getURI(), nullptr);
    }
}

/// A device tree as the kernel shows it below /sys, with links from device numbers.
class FakeDeviceTree
{
public:
    // The root should be absolute: link targets are built from it and stored as they stand, so a
    // relative one would be looked up from the folder of the link.
    explicit FakeDeviceTree(const std::string& root) : m_root(root) {}

    /// A disk (and its partitions) at `devicePath` below devices/, of the SCSI `type`.
    void addDisk(const std::string& devicePath, const std::string& name, const std::string& numbers,
                 const char* type,
                 const std::vector<std::pair<std::string, std::string>>& partitions)
    {
        const std::string device = m_root + "/devices/" + devicePath;
        const std::string disk = device + "/block/" + name;
        fs::create_directories(disk);
        // Leads from the disk back to the folder with the type file, which lies above block/.
        fs::create_directory_symlink(device, disk + "/device");
        // A null type leaves the file out, as for the NVMe disk below.
        if (type)
            ScratchFolder::write(device + "/type", std::string(type) + "\n");
        link(numbers, disk);
        for (const auto& [partition, partitionNumbers] : partitions) {
            fs::create_directories(disk + "/" + partition);
            // Marks the subfolder as a partition, which sets it apart from a whole disk.
            ScratchFolder::write(disk + "/" + partition + "/partition", "1\n");
            link(partitionNumbers, disk + "/" + partition);
        }
    }
    // A virtual disk gets neither a device link nor a type file, only its number.
    void addVirtual(const std::string& name, const std::string& numbers)
    {
        const std::string disk = m_root + "/devices/virtual/block/" + name;
        fs::create_directories(disk);
        link(numbers, disk);
    }

private:
    void link(const std::string& numbers, const std::string& target)
    {
        fs::create_directories(m_root + "/dev/block");
        // The link is named after the numbers, such as "8:17", so a lookup can start from the
        // device number alone.
        fs::create_directory_symlink(target, m_root + "/dev/block/" + numbers);
    }

    std::string m_root;
};

// The answer depends on the folders above the disk. A USB disk gives its port, and other disks
// give the PCI device nearest to them: the NVMe path holds 0000:00:1d.0 and 0000:3d:00.0, and the
// latter wins.
TEST(DeviceLocationTest, DisksTellTheirPortOrController)
{
    ScratchFolder sys;
    FakeDeviceTree tree(sys.path());
    tree.addDisk("pci0000:00/0000:00:14.0/usb2/2-1/2-1.4/2-1.4:1.0/host6/target6:0:0/6:0:0:0",
                 "sdb", "8:16", "0", {{"sdb1", "8:17"}});
    tree.addDisk("pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0", "sda", "8:0", "0",
                 {{"sda2", "8:2"}});
    tree.addDisk("pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0", "nvme0n1", "259:0", nullptr,
                 {});
    // The port here would be "1-1". Being too short, it gives an empty location, and the PCI
    // controller further up does not step in.
    tree.addDisk("pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/host7/target7:0:0/7:0:0:0", "sdc",
                 "8:32", "0", {});
    // This drive hangs on the same controller as sda, so only its type can make the location
    // empty.
    tree.addDisk("pci0000:00/0000:00:1f.2/ata2/host1/target1:0:0/1:0:0:0", "sr0", "11:0", "5", {});
    tree.addVirtual("loop0", "7:0");

    struct Case
    {
        unsigned major, minor;
        std::string location;
    };
    const std::vector<Case> cases = {
        {8, 17, "2-1.4"},         // partition of a USB stick: its port
        {8, 16, "2-1.4"},         // the stick itself
        {8, 2, "0000:00:1f.2"},   // SATA disk: its controller
        {259, 0, "0000:3d:00.0"}, // NVMe disk: the nearest PCI device
        {8, 32, ""},              // port names of 3 characters are too short
        {11, 0, ""},              // optical drive
        {7, 0, ""},               // loop device
        {9, 9, ""},               // no such device
        {0, 42, ""},              // file system without a device
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << ":" << c.minor);
        EXPECT_EQ(getDiskLocation(c.major, c.minor, sys.path()), c.location);
    }
}

} // namespace
} // namespace tovu::posix
