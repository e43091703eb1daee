// Attribute queries: a five-term WHERE expression evaluated over 1,000,000 records through the
// bind and field-bind callbacks, as a layer's search runs it, next to the same condition written
// directly in C++.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "vector/sql_query.h"

namespace {

// Times a prepared SQL condition against the same test written by hand, over one shared set of
// generated records. The query gets field values through two callbacks: Bind turns a field name
// into a number, and Value turns that number into the field's value. Both runs report a match
// count, so their results can be compared.
constexpr int kRecords = 1000000;
constexpr const char* kQuery =
    "POP > 1000 AND NAME LIKE 'A%' AND AREA BETWEEN 10 AND 500 AND CODE IN (1, 5, 9) OR FLAG";

struct Record : TGIS_BaseObject {
  int pop = 0;
  std::string name;
  double area = 0;
  int code = 0;
  bool flag = false;
};

// Built on the first call, which comes before the timed loop, and then kept, so both benchmarks
// read identical data.
const std::vector<Record>& Records() {
  static const std::vector<Record> records = [] {
    std::mt19937 random(3);
    std::vector<Record> out(kRecords);
    for (Record& r : out) {
      r.pop = static_cast<int>(random() % 5000);
      r.name = std::string(1, static_cast<char>('A' + random() % 4)) + "town" +
               std::to_string(random() % 1000);
      r.area = static_cast<double>(random() % 100000) / 100.0;
      r.code = static_cast<int>(random() % 10);
      r.flag = random() % 50 == 0;
    }
    return out;
  }();
  return records;
}

std::int32_t Bind(const std::string& field, std::int32_t) {
  // A name's position here is its case number in Value, so the two must change together: "AREA"
  // gives 2, which returns area.
  static const char* const kNames[] = {"POP", "NAME", "AREA", "CODE", "FLAG"};
  for (std::int32_t i = 0; i < 5; ++i) {
    if (field == kNames[i]) return i;
  }
  return -1;
}

TGIS_Variant Value(const TGIS_BaseObject* shape, std::int32_t field, std::int32_t) {
  const auto& r = *static_cast<const Record*>(shape);
  switch (field) {
    case 0:
      return r.pop;
    case 1:
      return r.name;
    case 2:
      return r.area;
    case 3:
      return r.code;
    case 4:
      return r.flag;
    default:
      return GisNullVariant();
  }
}

void QueryOverRecords(benchmark::State& state) {
  const auto& records = Records();
  TGIS_SqlQuery query;
  query.Prepare(kQuery);
  std::int64_t matches = 0;
  for (auto _ : state) {
    // Restarts the count, so the counter shows one pass, not the sum of three.
    matches = 0;
    for (const Record& r : records)
      matches += query.ParseAsBoolean(nullptr, Bind, Value, &r, false, 0);
  }
  state.counters["matches"] = static_cast<double>(matches);
}

void SameConditionInCpp(benchmark::State& state) {
  const auto& records = Records();
  std::int64_t matches = 0;
  for (auto _ : state) {
    matches = 0;
    for (const Record& r : records) {
      // += binds looser than ||, so the whole condition adds 0 or 1. A flagged record counts even
      // when the AND part fails, as in the query.
      matches += (r.pop > 1000 && (r.name[0] == 'A' || r.name[0] == 'a') && r.area >= 10 &&
                  r.area <= 500 && (r.code == 1 || r.code == 5 || r.code == 9)) ||
                 r.flag;
    }
    benchmark::DoNotOptimize(matches);
  }
  state.counters["matches"] = static_cast<double>(matches);
}

BENCHMARK(QueryOverRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SameConditionInCpp)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
