// Label texts are formatted once per shape drawn: the cost of the common formats per value.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/string_format.h"
#include "foundation/xml_reader.h"

namespace {

void FormatNumbers(benchmark::State& state, const char* format) {
  double value = 1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TGIS_StringFormat::Format(format, value));
    value += 0.001;
  }
}
BENCHMARK_CAPTURE(FormatNumbers, fixed, "F2");
BENCHMARK_CAPTURE(FormatNumbers, grouped, "N2");
BENCHMARK_CAPTURE(FormatNumbers, pattern, "#0.00;(#0.00);zero");

void FormatDates(benchmark::State& state) {
  double day = 45000.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        TGIS_StringFormat::Format("yyyy-MM-dd HH:mm:ss.fff", TGIS_VarDate{day}));
    day += 0.01;
  }
}
BENCHMARK(FormatDates);

// A symbol-sized SVG document read through the SAX reader.
void ReadXml(benchmark::State& state) {
  std::string document = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
  for (int i = 0; i < 1000; ++i)
    document += "<path d=\"M0 0 L10 " + std::to_string(i) + "\" fill=\"#ff0000\"/>";
  document += "</svg>";
  for (auto _ : state) {
    TGIS_XML xml(std::make_shared<T_SaxHandler>());
    xml.SAX().Parse(document);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(document.size()));
}
BENCHMARK(ReadXml);

}  // namespace
