#include "records/server/RecordServer.h"
#include "records/RecordStore.h"
#include "records/server/BackgroundForwarder.h"
#include "records/server/PgConnection.h"
#include "records/server/RecordForwarder.h"
#include "records/server/ServerSetting.h"
#include "sim/SilentListener.h"
#include "tests/support/PostgresSuite.h"
#include "tests/support/ScopedTempFile.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>

namespace kronax::records {
namespace {

using kronax::test::ScopedTempFile;
using std::chrono::milliseconds;
using std::chrono::seconds;

BoardRecord Record(const std::string& id, const std::string& station, const std::string& board,
                   bool complete = true) {
    BoardRecord record;
    record.id = id;
    record.startedMs =
        1765288424000 + static_cast<std::int64_t>(std::hash<std::string>{}(id) % 100000);
    record.station = station;
    record.user = "op";
    record.program = "kronax";
    record.version = "1.0";
    record.operation = "write";
    record.port = {"ttyUSB0", "/dev/ttyUSB0", "0403", "6001", "A10K"};
    record.board = BoardIdentityFields{board, "P1", "F2", "U1.7"};
    record.sent = RecordedPayloads{"000000000000", "0000", "0000", "0000", "00000", "10881"};
    record.traffic = {{0, "> ##SMSEN000000000000"}, {12, "< !SMACK \xB5"}};
    if (complete) {
        record.endedMs = record.startedMs + 900;
        record.exitCode = 0;
    }
    return record;
}

ServerDeadline Soon() {
    return ServerClock::now() + seconds(30);
}

// One server for the suite; every test starts from an empty schema.
class RecordServerTest : public test::PostgresSuite {
protected:
    void SetUp() override {
        PostgresSuite::SetUp();
        if (IsSkipped())
            return;
        PgConnection connection(Server(), Soon());
        connection.Run("DROP TABLE IF EXISTS kronax_records, kronax_schema", {}, Soon());
        RecordServer(connection).InitSchema(Soon());
    }

    static std::string Server() { return postgres_->SocketConnection(); }

    static std::vector<BoardRecord> OnServer(const ServerFilter& filter = {}) {
        PgConnection connection(Server(), Soon());
        return RecordServer(connection).Query(filter, Soon());
    }
};

TEST_F(RecordServerTest, AForwardedRecordArrivesWholeAndLeavesTheQueue) {
    ScopedTempFile file("store.sqlite3");
    RecordStore store(file.Path());
    const BoardRecord record = Record("a1b2", "line-1", "0815");
    store.Save(record);
    const ForwardReport report = ForwardQueued(store, Server(), AfterOperationLimits);
    EXPECT_FALSE(report.failure) << report.failure->what();
    EXPECT_EQ(report.forwarded, 1u);
    EXPECT_EQ(store.QueuedCount(), 0u);
    EXPECT_EQ(OnServer(), std::vector{record});
}

// Sends of one record in the order a lost acknowledgement, two forwarders or a run closed later
// produce them; the server keeps one row, complete once any complete one came.
TEST_F(RecordServerTest, ARecordSentInAnyOrderIsKeptOnceAndCompletedOnce) {
    const BoardRecord running = Record("r-1", "line-1", "0815", false);
    BoardRecord interrupted = running;
    interrupted.endedMs = running.startedMs + 5;
    interrupted.exitCode = 143;
    interrupted.errorCode = "interrupted";
    const struct {
        std::vector<BoardRecord> sends;
        BoardRecord kept;
    } cases[] = {
        {{running, running}, running},
        {{interrupted, interrupted}, interrupted},
        {{running, interrupted}, interrupted},
        {{interrupted, running}, interrupted},
    };
    for (const auto& sample : cases) {
        SetUp();
        PgConnection connection(Server(), Soon());
        RecordServer server(connection);
        for (const BoardRecord& record : sample.sends)
            server.Store({record}, Soon());
        EXPECT_EQ(server.Query({}, Soon()), std::vector{sample.kept});
    }
}

TEST_F(RecordServerTest, ARecordCompletedLocallyAfterItWasForwardedIsForwardedAgain) {
    ScopedTempFile file("store.sqlite3");
    RecordStore store(file.Path());
    BoardRecord record = Record("k-1", "line-1", "0815", false);
    store.Save(record);
    ForwardQueued(store, Server(), AfterOperationLimits);
    record.endedMs = record.startedMs + 5;
    record.exitCode = 143;
    store.Save(record);
    EXPECT_EQ(store.QueuedCount(), 1u);
    ForwardQueued(store, Server(), AfterOperationLimits);
    EXPECT_EQ(OnServer(), std::vector{record});
}

TEST_F(RecordServerTest, TwoForwardersOfOneStoreAtOnceStoreEveryRecordOnce) {
    ScopedTempFile file("store.sqlite3");
    RecordStore store(file.Path());
    for (int index = 0; index < 600; ++index)
        store.Save(Record("twice-" + std::to_string(index), "line-1", "0815"));
    std::thread other([&] { ForwardQueued(store, Server(), SyncLimits); });
    ForwardQueued(store, Server(), SyncLimits);
    other.join();
    EXPECT_EQ(OnServer().size(), 600u);
    EXPECT_EQ(store.QueuedCount(), 0u);
}

TEST_F(RecordServerTest, AStoppedServerLeavesTheRecordQueuedUntilASyncAfterItsRestart) {
    ScopedTempFile file("store.sqlite3");
    RecordStore store(file.Path());
    store.Save(Record("away-1", "line-1", "0815"));
    postgres_->Stop();
    const ForwardReport away = ForwardQueued(store, Server(), AfterOperationLimits);
    postgres_->Start();
    ASSERT_TRUE(away.failure);
    EXPECT_EQ(away.failure->Failure(), ServerFailure::Unreachable);
    EXPECT_EQ(away.queued, 1u);
    const ForwardReport back = ForwardQueued(store, Server(), SyncLimits);
    EXPECT_FALSE(back.failure);
    EXPECT_EQ(back.queued, 0u);
    EXPECT_EQ(OnServer().size(), 1u);
}

TEST_F(RecordServerTest, AServerKilledMidSyncAndRestartedEndsWithEveryRecordOnce) {
    ScopedTempFile file("store.sqlite3");
    RecordStore store(file.Path());
    for (int index = 0; index < 1000; ++index)
        store.Save(Record("kill-" + std::to_string(index), "line-1", "0815"));
    const ForwardReport broken =
        ForwardQueued(store, Server(), SyncLimits, [](std::size_t forwarded, std::size_t) {
            if (forwarded == 250)
                postgres_->Kill();
        });
    postgres_->Start();
    ASSERT_TRUE(broken.failure);
    EXPECT_EQ(broken.queued, 750u);
    EXPECT_FALSE(ForwardQueued(store, Server(), SyncLimits).failure);
    std::set<std::string> ids;
    for (const BoardRecord& record : OnServer())
        ids.insert(record.id);
    EXPECT_EQ(ids.size(), 1000u);
    EXPECT_EQ(OnServer().size(), 1000u);
}

TEST_F(RecordServerTest, AServerWithoutTheSchemaOrWithAnotherVersionKeepsRecordsQueued) {
    const struct {
        const char* sql;
    } cases[] = {{"DROP TABLE kronax_schema, kronax_records"},
                 {"UPDATE kronax_schema SET version = 99"}};
    for (const auto& sample : cases) {
        SetUp();
        PgConnection(Server(), Soon()).Run(sample.sql, {}, Soon());
        ScopedTempFile file("store.sqlite3");
        RecordStore store(file.Path());
        store.Save(Record("schema-1", "line-1", "0815"));
        const ForwardReport report = ForwardQueued(store, Server(), AfterOperationLimits);
        ASSERT_TRUE(report.failure) << sample.sql;
        EXPECT_EQ(report.failure->Failure(), ServerFailure::Schema);
        EXPECT_EQ(report.queued, 1u);
    }
}

TEST_F(RecordServerTest, AWrongPasswordIsOneLineThatNeverShowsThePassword) {
    ScopedTempFile file("store.sqlite3");
    RecordStore store(file.Path());
    store.Save(Record("pw-1", "line-1", "0815"));
    const ForwardReport report =
        ForwardQueued(store, postgres_->TcpConnection("wrong-secret-42"), AfterOperationLimits);
    ASSERT_TRUE(report.failure);
    const std::string message = report.failure->what();
    EXPECT_NE(message.find("password authentication failed"), std::string::npos) << message;
    EXPECT_EQ(message.find("wrong-secret-42"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_EQ(report.queued, 1u);
    EXPECT_FALSE(ForwardQueued(store, postgres_->TcpConnection(), AfterOperationLimits).failure);
}

TEST_F(RecordServerTest, TwoStationsShareTheServerAndAreQueriedApart) {
    ScopedTempFile fileA("a.sqlite3"), fileB("b.sqlite3");
    RecordStore stationA(fileA.Path()), stationB(fileB.Path());
    stationA.Save(Record("st-a1", "line-A", "0815"));
    stationA.Save(Record("st-a2", "line-A", "0816"));
    stationB.Save(Record("st-b1",
                         "Linie-S\xFC"
                         "d",
                         "0815"));
    ForwardQueued(stationA, Server(), AfterOperationLimits);
    ForwardQueued(stationB, Server(), AfterOperationLimits);
    const auto ids = [](const ServerFilter& filter) {
        std::set<std::string> found;
        for (const BoardRecord& record : OnServer(filter))
            found.insert(record.id);
        return found;
    };
    EXPECT_EQ(ids({}), (std::set<std::string>{"st-a1", "st-a2", "st-b1"}));
    EXPECT_EQ(ids({{}, "line-A"}), (std::set<std::string>{"st-a1", "st-a2"}));
    EXPECT_EQ(ids({{.boardSerial = "0815"}, {}}), (std::set<std::string>{"st-a1", "st-b1"}));
    EXPECT_EQ(ids({{.boardSerial = "0815"},
                   "Linie-S\xFC"
                   "d"}),
              (std::set<std::string>{"st-b1"}));
}

TEST_F(RecordServerTest, TheBackgroundForwarderForwardsOnItsOwnThreadNeverTheCallers) {
    ScopedTempFile file("store.sqlite3");
    {
        RecordStore store(file.Path());
        store.Save(Record("bg-1", "window", "0815"));
    }
    std::promise<std::pair<std::thread::id, std::size_t>> done;
    BackgroundForwarder forwarder(file.Path(), Server(), [&done](const ForwardReport& report) {
        done.set_value({std::this_thread::get_id(), report.queued});
    });
    forwarder.Forward();
    auto finished = done.get_future();
    ASSERT_EQ(finished.wait_for(seconds(30)), std::future_status::ready);
    const auto [thread, queued] = finished.get();
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(queued, 0u);
    EXPECT_EQ(OnServer().size(), 1u);
}

// A table of the same name that another program made, or a schema version in any form: the
// station keeps its records queued with a reason, and nothing it reads ends it.
TEST_F(RecordServerTest, AServersOwnContentInAnyFormKeepsRecordsQueuedWithAReason) {
    const struct {
        const char* sql;
        ServerFailure failure;
    } cases[] = {
        {"ALTER TABLE kronax_schema ALTER version TYPE text; UPDATE kronax_schema SET version = "
         "'one'",
         ServerFailure::Schema},
        {"ALTER TABLE kronax_schema ALTER version TYPE bigint; UPDATE kronax_schema SET version "
         "= 99999999999",
         ServerFailure::Schema},
        {"UPDATE kronax_schema SET version = -1", ServerFailure::Schema},
        {"DROP TABLE kronax_schema; CREATE TABLE kronax_schema (name text)", ServerFailure::Failed},
        {"DROP TABLE kronax_records; CREATE TABLE kronax_records (id integer, note text)",
         ServerFailure::Schema},
        {"ALTER TABLE kronax_records DROP CONSTRAINT kronax_records_pkey", ServerFailure::Schema},
        {"ALTER TABLE kronax_records ALTER started_ms TYPE integer", ServerFailure::Schema},
    };
    for (const auto& sample : cases) {
        SetUp();
        PgConnection(Server(), Soon()).Run(sample.sql, {}, Soon());
        ScopedTempFile file("store.sqlite3");
        {
            RecordStore store(file.Path());
            store.Save(Record("hostile-1", "line-1", "0815"));
            const ForwardReport report = ForwardQueued(store, Server(), SyncLimits);
            ASSERT_TRUE(report.failure) << sample.sql;
            EXPECT_EQ(report.failure->Failure(), sample.failure) << report.failure->what();
            EXPECT_EQ(std::string(report.failure->what()).find('\n'), std::string::npos);
            EXPECT_EQ(report.queued, 1u) << sample.sql;
        }
        // The window's forwarder, on its own thread, reports the same.
        std::promise<ForwardReport> done;
        BackgroundForwarder forwarder(file.Path(), Server(), [&done](const ForwardReport& report) {
            done.set_value(report);
        });
        forwarder.Forward();
        auto finished = done.get_future();
        ASSERT_EQ(finished.wait_for(seconds(30)), std::future_status::ready);
        const ForwardReport report = finished.get();
        EXPECT_TRUE(report.failure) << sample.sql;
        EXPECT_EQ(report.queued, 1u) << sample.sql;
    }
}

// Whatever a board answered, NUL and 0x80-0xFF included, whatever length and whatever it looks
// like, the record comes back from the server as it went.
TEST_F(RecordServerTest, AnyBytesFromABoardComeBackFromTheServerAsTheyWent) {
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    std::mt19937 random(7);
    std::string long4k;
    for (int index = 0; index < 4096; ++index)
        long4k += static_cast<char>(0x21 + random() % 0xDE);
    const auto with = [](const std::string& id, const std::string& text) {
        BoardRecord record = Record(id, "line-1", text);
        record.board->fpgaVersion = text;
        record.steps = {{"??SMSTS", "received", "!SMSTS" + text + "\r"}};
        record.traffic.push_back({30, "< " + text});
        return record;
    };
    std::vector<BoardRecord> records = {
        with("nul-identity", std::string("08\0"
                                         "15",
                                         5)),
        with("nul-only", std::string(1, '\0')),
        with("every-byte", everyByte),
        with("long-4k", long4k),
        with("sql-lookalike", "0815'); DROP TABLE kronax_records; --"),
        with("json-lookalike", R"("},{"id":"x","body":null}]\u0000)"),
    };
    records.back().station = long4k;
    records.back().filePath = "C:\\boards\\" + everyByte.substr(1);
    ScopedTempFile file("store.sqlite3");
    RecordStore store(file.Path());
    for (const BoardRecord& record : records)
        store.Save(record);
    const ForwardReport report = ForwardQueued(store, Server(), SyncLimits);
    EXPECT_FALSE(report.failure) << report.failure->what();
    EXPECT_EQ(report.setAside, 0u);
    EXPECT_EQ(report.queued, 0u);
    const auto byId = [](std::vector<BoardRecord> list) {
        std::sort(list.begin(), list.end(),
                  [](const BoardRecord& a, const BoardRecord& b) { return a.id < b.id; });
        return list;
    };
    EXPECT_EQ(byId(OnServer()), byId(records));
    EXPECT_EQ(OnServer({{.boardSerial = "0815'); DROP TABLE kronax_records; --"}, {}}).size(), 1u);
}

// A record the server refuses for its content (here a rule of the plant's database) must not
// fail every later sync, nor be lost.
TEST_F(RecordServerTest, ARecordRefusedForWhatItHoldsIsSetAsideAndNoLaterSyncFails) {
    PgConnection(Server(), Soon())
        .Run("ALTER TABLE kronax_records ADD CONSTRAINT plant_rule CHECK (board_serial <> "
             "'refused')",
             {}, Soon());
    ScopedTempFile file("store.sqlite3");
    RecordStore store(file.Path());
    for (const char* id : {"ok-1", "bad-1", "ok-2"})
        store.Save(Record(id, "line-1", id == std::string("bad-1") ? "refused" : "0815"));
    const ForwardReport first = ForwardQueued(store, Server(), SyncLimits);
    EXPECT_FALSE(first.failure);
    ASSERT_TRUE(first.refusal);
    EXPECT_EQ(first.refusal->Failure(), ServerFailure::Refused);
    EXPECT_EQ(first.forwarded, 2u);
    EXPECT_EQ(first.setAside, 1u);
    EXPECT_EQ(first.queued, 0u);
    ASSERT_EQ(store.SetAsideRecords().size(), 1u);
    EXPECT_EQ(store.SetAsideRecords()[0].id, "bad-1");
    const ForwardReport later = ForwardQueued(store, Server(), SyncLimits);
    EXPECT_FALSE(later.failure);
    EXPECT_FALSE(later.refusal);
    EXPECT_EQ(OnServer().size(), 2u);
}

TEST_F(RecordServerTest, WaitingForTheStoresLockIsPartOfTheForwardingsBound) {
    ScopedTempFile file("store.sqlite3");
    RecordStore store(file.Path());
    store.Save(Record("locked-1", "line-1", "0815"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.Path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto start = ServerClock::now();
    try {
        ForwardQueued(store, Server(),
                      {std::chrono::milliseconds(300), std::chrono::milliseconds(300)});
        ADD_FAILURE() << "the store was locked";
    } catch (const ERecordStore& error) {
        EXPECT_EQ(error.Failure(), StoreFailure::Busy);
    }
    // The store's own busy time-out is 5 s.
    EXPECT_LT(ServerClock::now() - start, seconds(4));
    sqlite3_close(other);
    EXPECT_EQ(store.QueuedCount(), 1u);
}

TEST_F(RecordServerTest, AStopEndsTheForwardingAfterTheBatchUnderWayWithEveryRecordCounted) {
    ScopedTempFile file("store.sqlite3");
    RecordStore store(file.Path());
    for (int index = 0; index < 600; ++index)
        store.Save(Record("stop-" + std::to_string(index), "line-1", "0815"));
    const ForwardReport report =
        ForwardQueued(store, Server(), SyncLimits, {}, [] { return true; });
    EXPECT_EQ(report.forwarded, 250u);
    EXPECT_EQ(report.queued, 350u);
    EXPECT_EQ(OnServer().size(), 250u);
}

// The station looks host names up itself, within its bound, and hands libpq every address.
TEST_F(RecordServerTest, AHostNameIsLookedUpWithinTheBoundAndEachOfItsAddressesTried) {
    std::string byName = postgres_->TcpConnection();
    byName.replace(byName.find("host=127.0.0.1"), 14, "host=localhost");
    ScopedTempFile file("store.sqlite3");
    RecordStore store(file.Path());
    store.Save(Record("name-1", "line-1", "0815"));
    const ForwardReport unknown =
        ForwardQueued(store, "host=no-such-host.invalid dbname=k user=k", AfterOperationLimits);
    ASSERT_TRUE(unknown.failure);
    EXPECT_EQ(unknown.failure->Failure(), ServerFailure::Unreachable);
    EXPECT_NE(std::string(unknown.failure->what()).find("could not translate host name"),
              std::string::npos)
        << unknown.failure->what();
    const ForwardReport found = ForwardQueued(store, byName, AfterOperationLimits);
    EXPECT_FALSE(found.failure) << found.failure->what();
    EXPECT_EQ(found.queued, 0u);
}

enum class Fault {
    Trickle, // one byte each way every few milliseconds
    Cut,     // both ends closed once the station has sent most of a batch
    Swallow, // the server's answers dropped once the station has sent most of a batch
};

// The station has sent most of a batch of 250 records (each some 500 bytes) past this.
constexpr std::size_t BatchUnderWay = 60000;

class Proxy {
public:
    Proxy(std::uint16_t serverPort, Fault fault) : serverPort_(serverPort), fault_(fault) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
        listen(listener_, 8);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~Proxy() {
        ending_ = true;
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    Proxy(const Proxy&) = delete;
    Proxy& operator=(const Proxy&) = delete;

    std::uint16_t Port() const { return port_; }

private:
    void Serve() {
        while (!ending_) {
            const int client = accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            const int server = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(serverPort_);
            if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                Relay(client, server);
            close(server);
            close(client);
        }
    }

    // One connection, until either end closes it, the fault ends it or the proxy ends.
    void Relay(int client, int server) {
        std::size_t fromClient = 0;
        const std::size_t chunk = fault_ == Fault::Trickle ? 1 : 65536;
        std::vector<char> buffer(chunk);
        for (;;) {
            pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (poll(ends, 2, 50) < 0 || ending_)
                return;
            for (int side = 0; side < 2; ++side) {
                if (!(ends[side].revents & (POLLIN | POLLHUP)))
                    continue;
                const ssize_t got = read(ends[side].fd, buffer.data(), chunk);
                if (got <= 0)
                    return;
                if (side == 0)
                    fromClient += static_cast<std::size_t>(got);
                const bool batchUnderWay = fromClient > BatchUnderWay;
                if (fault_ == Fault::Cut && batchUnderWay)
                    return;
                if (fault_ == Fault::Swallow && batchUnderWay && side == 1)
                    continue;
                if (write(ends[1 - side].fd, buffer.data(), static_cast<std::size_t>(got)) != got)
                    return;
                if (fault_ == Fault::Trickle)
                    std::this_thread::sleep_for(milliseconds(2));
            }
        }
    }

    std::uint16_t serverPort_;
    Fault fault_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> ending_ = false;
    std::thread thread_;
};

// Forwarding through a proxy on 127.0.0.1 that does to the server's connection what a plant's
// network does: trickles it, cuts it half way through a batch, or swallows the server's answer
// to a batch it took. Whatever it does, the time stays bounded and every record ends on the
// server once.
TEST_F(RecordServerTest, ATrickledCutOrSwallowedConnectionKeepsItsBoundAndEveryRecordOnce) {
    const struct {
        Fault fault;
        const char* name;
    } cases[] = {{Fault::Trickle, "trickle"}, {Fault::Cut, "cut"}, {Fault::Swallow, "swallow"}};
    for (const auto& sample : cases) {
        SetUp();
        ScopedTempFile file("store.sqlite3");
        RecordStore store(file.Path());
        for (int index = 0; index < 600; ++index)
            store.Save(Record("proxy-" + std::to_string(index), "line-P", "0815"));
        const Proxy proxy(postgres_->Port(), sample.fault);
        std::string conninfo = postgres_->TcpConnection();
        conninfo.replace(conninfo.find("port="), 5 + std::to_string(postgres_->Port()).size(),
                         "port=" + std::to_string(proxy.Port()));
        const auto start = ServerClock::now();
        const ForwardReport broken =
            ForwardQueued(store, conninfo, {milliseconds(1500), milliseconds(1500)});
        EXPECT_LT(ServerClock::now() - start, seconds(5)) << sample.name; // bounds a hang only
        ASSERT_TRUE(broken.failure) << sample.name;
        EXPECT_EQ(broken.queued + broken.forwarded, 600u) << sample.name;
        if (sample.fault == Fault::Swallow) {
            EXPECT_GT(OnServer().size(), broken.forwarded) << "the server took what it never "
                                                              "acknowledged";
        }
        const ForwardReport after = ForwardQueued(store, Server(), SyncLimits);
        EXPECT_FALSE(after.failure) << sample.name;
        std::map<std::string, int> copies;
        for (const BoardRecord& record : OnServer())
            ++copies[record.id];
        EXPECT_EQ(copies.size(), 600u) << sample.name;
        EXPECT_TRUE(std::all_of(copies.begin(), copies.end(), [](const auto& entry) {
            return entry.second == 1;
        })) << sample.name;
    }
}

// Needs no PostgreSQL: a socket that takes connections and never answers.
TEST(RecordServer, AServerThatAcceptsAndNeverAnswersCostsAtMostTheBoundedTime) {
    const sim::SilentListener listener;
    ScopedTempFile file("store.sqlite3");
    RecordStore store(file.Path());
    store.Save(Record("hang-1", "line-1", "0815"));
    const auto start = ServerClock::now();
    const ForwardReport report =
        ForwardQueued(store, "host=127.0.0.1 port=" + std::to_string(listener.Port()) + " user=k",
                      {std::chrono::milliseconds(300), std::chrono::milliseconds(300)});
    const auto took = ServerClock::now() - start;
    ASSERT_TRUE(report.failure);
    EXPECT_EQ(report.failure->Failure(), ServerFailure::TimedOut);
    EXPECT_EQ(report.queued, 1u);
    EXPECT_LT(took, seconds(5)); // bounds a hang only
}

TEST(RecordServer, TheEnvironmentNamesTheServerBeforeTheSettingsFile) {
    ScopedTempFile settings("kronax.ini");
    std::ofstream(settings.Path()) << "[Records]\nServer=host=from-file\n";
    const struct {
        const char* variable;
        std::string file;
        std::optional<std::string> server;
    } cases[] = {
        {"host=from-env", settings.Path(), "host=from-env"},
        {"", settings.Path(), "host=from-file"},
        {nullptr, settings.Path(), "host=from-file"},
        {nullptr, settings.Path() + ".missing", std::nullopt},
    };
    for (const auto& sample : cases)
        EXPECT_EQ(RecordsServer([&](const char*) { return sample.variable; }, sample.file),
                  sample.server)
            << sample.file;
}

TEST(RecordServer, AConnectionStringWithAPasswordIsRefusedWithoutShowingIt) {
    ScopedTempFile file("store.sqlite3");
    RecordStore nothingWaits(file.Path());
    for (const char* conninfo : {"host=db.plant dbname=kronax password=hunter2",
                                 "postgresql://kronax:hunter2@db.plant/kronax",
                                 "host=db.plant sslkey=/k.pem sslpassword=hunter2",
                                 "postgresql://db.plant/kronax?sslpassword=hunter2",
                                 "postgresql://db.plant/kronax?password=hunter2",
                                 "dbname='host=db.plant password=hunter2'",
                                 "dbname=postgresql://kronax:hunter2@db.plant/kronax"}) {
        try {
            PgConnection connection(conninfo, Soon());
            ADD_FAILURE() << conninfo;
        } catch (const ERecordServer& error) {
            EXPECT_EQ(error.Failure(), ServerFailure::Unconfigured);
            EXPECT_EQ(std::string(error.what()).find("hunter2"), std::string::npos);
        }
        const ForwardReport report = ForwardQueued(nothingWaits, conninfo, AfterOperationLimits);
        ASSERT_TRUE(report.failure) << conninfo;
        EXPECT_EQ(report.failure->Failure(), ServerFailure::Unconfigured);
    }
}

} // namespace
} // namespace kronax::records
