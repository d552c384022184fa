<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QLabel</name>
    <message>
        <source>提示</source>
        <translation>Prompt</translation>
    </message>
</context>
</TS>
