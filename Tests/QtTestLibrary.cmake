# Links Qt's test library without the definitions it adds, QT_TESTCASE_SOURCEDIR and
# QT_TESTCASE_BUILDDIR (for QFINDTESTDATA, which no test uses): absolute folders in the
# compile line would keep ccache from serving a clone of the checkout in another folder.
function(vistrel_link_qt_test target)
    target_link_libraries(${target} PRIVATE $<LINK_ONLY:Qt6::Test>)
    target_include_directories(${target} SYSTEM PRIVATE
        $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE QT_TESTLIB_LIB)
endfunction()
