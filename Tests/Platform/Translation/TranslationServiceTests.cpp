#include "Platform/Translation/ScriptedTranslationService.h"
#include "Platform/Translation/UnavailableTranslationService.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(UnavailableTranslationService, CallsEveryPairUnsupportedAndTranslatesNothing) {
    UnavailableTranslationService service;
    for (const QString& target : {QStringLiteral("ko"), QStringLiteral("en")}) {
        const auto availability =
            runUntilComplete(service.availability(QStringLiteral("Hello there"), target));
        ASSERT_TRUE(availability);
        EXPECT_EQ(*availability, TranslationAvailability::unsupported);
        const auto translated =
            runUntilComplete(service.translate(QStringLiteral("Hello there"), target));
        ASSERT_FALSE(translated);
        EXPECT_EQ(translated.error().translationError(),
                  TranslationError::unsupportedLanguagePairing);
        EXPECT_FALSE(translated.error().description().isEmpty());
    }
}

TEST(ScriptedTranslationService, AnswersItsScriptForTheAskedTargetAndKeepsWhatItWasAsked) {
    ScriptedTranslationService service(QString::fromUtf8("번역"),
                                       TranslationAvailability::supported);
    EXPECT_EQ(*runUntilComplete(service.availability(QStringLiteral("Hi"), QStringLiteral("ko"))),
              TranslationAvailability::supported);
    const auto translated =
        runUntilComplete(service.translate(QStringLiteral("Hi"), QStringLiteral("ko")));
    ASSERT_TRUE(translated);
    EXPECT_EQ(*translated, (TranslationResponse{QStringLiteral("Hi"), QString::fromUtf8("번역"),
                                                QStringLiteral("en"), QStringLiteral("ko")}));
    EXPECT_EQ(service.translatedTexts(), QStringList{QStringLiteral("Hi")});
}

TEST(TranslationFailure, OnlyTheSystemsUserCancellationCountsAsOne) {
    EXPECT_TRUE(TranslationFailure::system(TranslationFailure::systemDomain,
                                           TranslationFailure::userCancelledCode, {})
                    .isUserCancellation());
    EXPECT_FALSE(TranslationFailure::system(QStringLiteral("Other"),
                                            TranslationFailure::userCancelledCode, {})
                     .isUserCancellation());
    EXPECT_FALSE(
        TranslationFailure::system(TranslationFailure::systemDomain, 1, {}).isUserCancellation());
    EXPECT_FALSE(
        TranslationFailure::error(TranslationError::alreadyCancelled).isUserCancellation());
}

} // namespace
} // namespace vistrel
