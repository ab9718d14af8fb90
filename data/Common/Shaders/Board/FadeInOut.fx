// FadeInOut: the whole screen blended towards FadeColor by Fade (0 shows the picture, 1 the colour).
float Fade = 0.0;
float4 FadeColor = float4(1, 1, 1, 1);
struct VSOut { float4 Pos : POSITION; float2 UV : TEXCOORD0; };
VSOut VS(float4 pos : POSITION, float2 uv : TEXCOORD0) {
  VSOut o;
  o.Pos = pos;
  o.UV = uv;
  return o;
}
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return float4(FadeColor.rgb, FadeColor.a * saturate(Fade)); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; ZWriteEnable = false; } }
