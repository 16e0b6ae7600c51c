#pragma once
#include <string>

#include <gtest/gtest.h>

namespace bc::test {

/// Names a parameterised case after its table row's `name`.
struct CaseName {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
    return row.param.name;
  }
};

}  // namespace bc::test
